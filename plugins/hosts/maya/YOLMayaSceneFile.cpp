// Scene files of the Maya stand-in, read with nlohmann-json.
#include "YOLMayaSceneFile.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace
{
    using json = nlohmann::json;

    // Larger files are refused before they are read.
    const std::streamoff kMaxSceneFileBytes = std::streamoff(256) << 20;

    // Checks that an object holds only the known keys; the name of the first other key, else empty.
    std::string UnknownKey(const json &j, std::initializer_list<const char *> known)
    {
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            bool bKnown = false;
            for (const char *psz : known)
                bKnown = bKnown || it.key() == psz;
            if (!bKnown)
                return it.key();
        }
        return std::string();
    }

    bool ReadNodes(const json &jNodes, CMayaScene &sScene, std::string &sFault)
    {
        if (!jNodes.is_array())
        {
            sFault = "\"nodes\" must be an array";
            return false;
        }
        for (size_t n = 0; n < jNodes.size(); ++n)
        {
            const json &j = jNodes[n];
            const std::string sWhere = "node " + std::to_string(n) + ": ";
            if (!j.is_object())
            {
                sFault = sWhere + "must be an object";
                return false;
            }
            const std::string sUnknown = UnknownKey(j, {"name", "type", "parent"});
            if (!sUnknown.empty())
            {
                sFault = sWhere + "unknown key \"" + sUnknown + "\"";
                return false;
            }
            if (!j.contains("name") || !j["name"].is_string() || !j.contains("type") || !j["type"].is_string())
            {
                sFault = sWhere + "\"name\" and \"type\" must be strings";
                return false;
            }
            int nParent = -1;
            if (j.contains("parent"))
            {
                if (!j["parent"].is_string())
                {
                    sFault = sWhere + "\"parent\" must be the full path name of an earlier node";
                    return false;
                }
                const std::string sParent = j["parent"].get<std::string>();
                nParent = sScene.Find(sParent);
                if (nParent < 0)
                {
                    sFault = sWhere + "no earlier node is named \"" + sParent + "\"";
                    return false;
                }
            }
            std::string sError;
            if (sScene.AddNode(j["name"].get<std::string>(), j["type"].get<std::string>(), nParent, &sError) < 0)
            {
                sFault = sWhere + sError;
                return false;
            }
        }
        return true;
    }

    bool ReadOptionVars(const json &jVars, std::map<std::string, std::string> &OptionVars, std::string &sFault)
    {
        if (!jVars.is_object())
        {
            sFault = "\"optionVars\" must be an object";
            return false;
        }
        for (auto it = jVars.begin(); it != jVars.end(); ++it)
        {
            if (!it.value().is_string())
            {
                sFault = "option variable \"" + it.key() + "\" must have a string value";
                return false;
            }
            OptionVars[it.key()] = it.value().get<std::string>();
        }
        return true;
    }

    // Fills the scene and the variables from the document; the fault, or empty.
    std::string ReadDocument(const json &j, CMayaScene &sScene, std::map<std::string, std::string> &OptionVars)
    {
        if (!j.is_object())
            return "the document must be an object";
        const std::string sUnknown = UnknownKey(j, {"nodes", "optionVars"});
        if (!sUnknown.empty())
            return "unknown key \"" + sUnknown + "\"";
        std::string sFault;
        if (j.contains("nodes") && !ReadNodes(j["nodes"], sScene, sFault))
            return sFault;
        if (j.contains("optionVars") && !ReadOptionVars(j["optionVars"], OptionVars, sFault))
            return sFault;
        return std::string();
    }
} // namespace

bool LoadMayaSceneFile(const std::string &sPath, CMayaScene &sScene, std::map<std::string, std::string> &OptionVars,
                       std::string &sError)
{
    std::ifstream file(sPath, std::ios::binary | std::ios::ate);
    if (!file)
    {
        sError = sPath + ": cannot open the file";
        return false;
    }
    const std::streamoff nSize = file.tellg();
    if (nSize < 0 || nSize > kMaxSceneFileBytes)
    {
        sError = sPath + ": the file is too large for a scene file";
        return false;
    }
    file.seekg(0);
    const std::string sText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        sError = sPath + ": cannot read the file";
        return false;
    }
    return ReadMayaSceneText(sText, sPath, sScene, OptionVars, sError);
}

bool ReadMayaSceneText(const std::string &sText, const std::string &sPath, CMayaScene &sScene,
                       std::map<std::string, std::string> &OptionVars, std::string &sError)
{
    json j;
    try
    {
        j = json::parse(sText);
    }
    catch (const json::exception &e)
    {
        sError = sPath + ": not a JSON document: " + e.what();
        return false;
    }

    // Read into copies, so that a fault changes nothing.
    CMayaScene sNewScene = sScene;
    std::map<std::string, std::string> NewVars = OptionVars;
    const std::string sFault = ReadDocument(j, sNewScene, NewVars);
    if (!sFault.empty())
    {
        sError = sPath + ": " + sFault;
        return false;
    }
    sScene = sNewScene;
    OptionVars = NewVars;
    return true;
}
