// X2MHub: the converter's process-wide state: the document, the options and their
// per-conversion copy, the file names, the system conversion code and the warnings.
#pragma once

#include "X2MOptions.h"
#include "YOLTString.h"

class CEl_Collada;
class CYOLTCommandLine;

template<typename T>
class singleton
{
public:
    static T &inst()
    {
        static T s_Instance;
        return s_Instance;
    }
    virtual ~singleton() = default;

protected:
    singleton() = default;
};

// Warnings shown at most once per conversion.
enum EMessages : int
{
    MSG_RESCALING_BONE_WEIGHTS = 0,
    MSG_TOO_MANY_BONES = 1,
    MSG_TOO_MANY_UV_SETS = 2,
    MSG_UNSUPPORTED_INTERPOLATION = 3,
    MSG_MIXED_INTERPOLATION = 4,
    MSG_COUNT = 5
};

extern const char *const g_apszMessages[MSG_COUNT];

// printf-style console sink for texts that carry their own line feeds (the help, the reader's lines): no line
// feed is added; null prints nothing. The program defines it beside ProgressUpdate and Log.
int MyPrintf(const char *pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

class X2MHub : public singleton<X2MHub>
{
    friend class singleton<X2MHub>;

public:
    ~X2MHub() override;

    // Applies the options to g_ExportOptions and the file names. Errors, each naming its cause: an argument the
    // program does not take (an unknown option, an option that needs a value written without one, a word that is
    // no option) and a -LoadOptions file that names no option (a document given by mistake), after which nothing
    // is applied and the file names stay empty, so nothing is converted; an options file that would be the input
    // document, or that cannot be written (with the system's reason), which is not written; no input document,
    // followed by the short help. Warnings: a value that cannot be read or lies out of range (the argument named),
    // a line of an options file it cannot apply (by file and line), an options file that cannot be read; each is
    // ignored. A -SaveOptions file states the settings the conversion uses, the forced ones included
    // (X2MOptions::ForceConverterSettings). "-h" and "--help" print the full help, "--version" the
    // version lines, and IsHelpAsked then holds; after them both file names are empty.
    void SetCommandLine(const CYOLTCommandLine &cl);
    // With bAsked (the user asked for it) the help does not start by asking for a parameter.
    void ShowCommandLineHelpText(bool bFull, bool bAsked = false);
    // Whether the command line asked for the help or the version ("/?", "-h", "--help", "--version").
    bool IsHelpAsked() const { return m_bHelpAsked; }
    // The two version lines of the help's About section.
    void ShowVersionText();

    CYOLTString GetInputFileName() const { return m_sInputFileName; }
    CYOLTString GetOutputFileName() const { return m_sOutputFileName; }

    CEl_Collada *GetColladaDoc() const { return m_pDoc; }
    // Deletes the previous document, takes the new one and recomputes the conversion code.
    void SetColladaDoc(CEl_Collada *pDoc);

    X2MOptions &GetExportOptions() { return g_ExportOptions; }
    X2MOptions &GetExportOptionsCopy() { return m_ExportOptionsCopy; }
    void InitExportOptionsCopy() { m_ExportOptionsCopy = g_ExportOptions; }

    // The system conversion code from the document's up axis (Y up without an asset) and the options' cS: 1 keeps
    // the document's axes (Y up, OpenGL), 2 mirrors them in z (Y up, DirectX), 3 turns Z up to Y up, 4 does and
    // mirrors in z (DirectX), 5 turns X up to Y up, 6 does and mirrors in z (DirectX); 0 without a document.
    void CalcSystemConversion(const X2MOptions &options);
    int GetSystemConversion() const { return m_nSystemConversion; }

    void DisplayMessage(int eMessage);
    void Reset();

    // Prints "Error: " and the formatted text as one line and counts it: the program ends with a failure after
    // any. Names from the document go through YOLTPrintableText.
    void ReportError(const char *pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Counts errors that the back end printed itself as "Error:" lines.
    void CountBackEndErrors(unsigned int nErrors)
    {
        m_nErrors += int(nErrors);
    }
    // The errors reported in this run (never reset).
    int GetErrorCount() const
    {
        return m_nErrors;
    }

    bool LoadOptionsFromFile(const char *pszPath);
    // -LoadOptions: loads the file and reports what it could not apply; false (an error reported, nothing
    // applied) for a file that is no options file.
    bool LoadCommandLineOptions(const char *pszPath);
    bool SaveOptionsToFile(const char *pszPath);

    // Deletes the document and clears both file names.
    void Destroy();

    // The default output name: the input without the extension of its file-name part,
    // plus ".mek".
    static CYOLTString DefaultOutputName(const CYOLTString &sInput);

private:
    X2MHub();

    CEl_Collada *m_pDoc = nullptr;
    X2MOptions m_ExportOptionsCopy;
    CYOLTString m_sInputFileName;
    CYOLTString m_sOutputFileName;
    int m_nSystemConversion = 0;
    bool m_abMessageShown[MSG_COUNT] = {};
    int m_nErrors = 0;
    bool m_bHelpAsked = false;
};
