// Dialog scripts as text: one user action a line, read into a script for the dialog model.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "YOLWin32Dialog.h"

namespace
{
    // One parsed line of a script. ReadDialogScript stores exactly as many numbers as NumberCount
    // gives for the verb, so Run can index vNumbers without checking.
    struct SAction
    {
        std::string sVerb;
        std::vector<long> vNumbers;
        std::string sText; // type: the rest of the line after the id
    };

    // The whole word must be a decimal number: "12x" fails because strtol stops at the x. The int
    // limits matter where long is wider than int, since Run casts each number to int.
    bool ReadNumber(const std::string &s, long &n)
    {
        // strtol would read an empty word as 0 and leave pEnd at its terminator, which would pass
        // the test below.
        if (s.empty())
            return false;
        char *pEnd = nullptr;
        errno = 0;
        n = strtol(s.c_str(), &pEnd, 10);
        return *pEnd == '\0' && errno == 0 && n >= INT_MIN && n <= INT_MAX;
    }

    // The numbers each verb takes.
    int NumberCount(const std::string &sVerb)
    {
        if (sVerb == "click" || sVerb == "type")
            return 1;
        if (sVerb == "select")
            return 2;
        if (sVerb == "listclick")
            return 3;
        if (sVerb == "listmenu")
            return 4;
        if (sVerb == "show" || sVerb == "cannot-show")
            return 0;
        return -1;
    }

    // The results of the actions are dropped here, as the dialog's record keeps the reason for a
    // refused one.
    void Run(yolwin32::CDialogDriver &d, const SAction &a)
    {
        const auto n = [&a](size_t i) { return int(a.vNumbers[i]); };
        if (a.sVerb == "click")
            d.Click(n(0));
        else if (a.sVerb == "type")
            d.Type(n(0), a.sText);
        else if (a.sVerb == "select")
            d.Select(n(0), n(1));
        else if (a.sVerb == "listclick")
            d.ListClick(n(0), n(1), n(2));
        else if (a.sVerb == "listmenu")
            d.ListRightClick(n(0), n(1), n(2), UINT(n(3)));
        else if (a.sVerb == "show")
            d.Note(d.Describe());
    }
} // namespace

namespace yolwin32
{
    bool ReadDialogScript(const std::string &sText, SDialogScript &sScript, std::string &sError)
    {
        std::vector<SAction> vActions;
        bool bCannotShow = false;
        std::istringstream lines(sText);
        std::string sLine;
        for (int nLine = 1; std::getline(lines, sLine); ++nLine)
        {
            // getline removes only the newline. With CRLF text the carriage return would end up in
            // typed text, or make "show" fail as having something after it.
            if (!sLine.empty() && sLine.back() == '\r')
                sLine.pop_back();
            std::istringstream words(sLine);
            SAction a;
            // Blank lines fail the read and are skipped like comments, yet still count in nLine.
            if (!(words >> a.sVerb) || a.sVerb[0] == '#')
                continue;
            const std::string sWhere = "line " + std::to_string(nLine) + ": ";
            const int nNumbers = NumberCount(a.sVerb);
            if (nNumbers < 0)
            {
                sError = sWhere + "unknown action \"" + a.sVerb + "\"";
                return false;
            }
            for (int i = 0; i < nNumbers; ++i)
            {
                std::string sWord;
                long n = 0;
                if (!(words >> sWord) || !ReadNumber(sWord, n))
                {
                    sError = sWhere + "\"" + a.sVerb + "\" needs " + std::to_string(nNumbers) + " numbers";
                    return false;
                }
                a.vNumbers.push_back(n);
            }
            std::string sRest;
            std::getline(words, sRest);
            // Only leading blanks go: "type 5   a b " types "a b " with its last blank, and "type
            // 5" alone types an empty text.
            const size_t nStart = sRest.find_first_not_of(" \t");
            sRest = nStart == std::string::npos ? "" : sRest.substr(nStart);
            if (a.sVerb == "type")
                a.sText = sRest;
            else if (!sRest.empty())
            {
                sError = sWhere + "unexpected \"" + sRest + "\" after \"" + a.sVerb + "\"";
                return false;
            }
            // A flag for the whole script, wherever the line stands; it is not an action for Run.
            if (a.sVerb == "cannot-show")
                bCannotShow = true;
            else
                vActions.push_back(a);
        }
        // Reached only when every line was read, so a failed call leaves sScript as it was.
        sScript.bCannotShow = bCannotShow;
        // The actions are captured by copy, because the script runs after this function's locals
        // are gone.
        sScript.fnRun = [vActions](CDialogDriver &d)
        {
            // An action may end the dialog; those after it are then skipped without a note.
            for (const SAction &a : vActions)
                if (!d.Ended())
                    Run(d, a);
        };
        return true;
    }
} // namespace yolwin32
