// The texture tool's run: the texture's absolute path and the tool's argument vector.
#include "TextureTool.h"

namespace TextureTool
{
    // The path is joined as text only; neither the folder nor the texture is looked up on disk.
    std::string TexturePath(const std::string &sTexture, const std::string &sModelDirectory)
    {
        if (!sTexture.empty() && sTexture[0] == '/')
            return sTexture;
        // Both "/m" and "/m/" give "/m/t.yol" for t.yol. An empty folder leaves the name relative,
        // where adding a slash would move it to the root.
        if (sModelDirectory.empty() || sModelDirectory.back() == '/')
            return sModelDirectory + sTexture;
        return sModelDirectory + "/" + sTexture;
    }

    yol_process::SChildRequest Request(const std::string &sTool, const std::string &sTexturePath)
    {
        yol_process::SChildRequest request;
        request.vArgs = {sTool, sTexturePath};
        request.bCaptureOutput = false;
        return request;
    }

    bool Started(const yol_process::SChildResult &result)
    {
        return result.eEnd != yol_process::EChildEnd::NotStarted && result.eEnd != yol_process::EChildEnd::Failed;
    }
}
