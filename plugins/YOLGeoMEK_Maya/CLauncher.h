// CLauncher: the file translator "CORVANE Exporter". It only exports, and its writer exports nothing
// itself: it stores the file name and access mode in option variables and opens the options window,
// whose Ok button runs the export command.
#pragma once

#include <maya/MFileObject.h>
#include <maya/MPxFileTranslator.h>
#include <maya/MString.h>

class CLauncher : public MPxFileTranslator
{
public:
    CLauncher() = default;
    ~CLauncher() override;

    // Runs the option-variable MEL and the options window script; always succeeds. The options
    // string from Maya is not used.
    MStatus writer(const MFileObject &sFile, const MString &sOptions, FileAccessMode eMode) override;
    bool haveWriteMethod() const override;
    // Empty: the file name keeps the extension the user gives.
    MString defaultExtension() const override;
    MString filter() const override;
    // kCouldBeMyFileType for a name with a '.' after its first character, else kNotMyFileType.
    MFileKind identifyFile(const MFileObject &sFile, const char *pBuffer, short nSize) const override;

    // The translator creator: a new CLauncher, or null when there is no memory for one.
    static void *creator();

private:
    // Kept for the host's use; the translator's own operations do not touch them.
    MFileObject m_sFile;
    MString m_sText;
};
