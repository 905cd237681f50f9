// CLauncher: the file translator "CORVANE Exporter".
#include "CLauncher.h"

#include <new>

#include <maya/MGlobal.h>

#include "MelText.h"
#include "OptionsDialogScript.h"
#include "YOLGeoMEK.h"

CLauncher::~CLauncher() = default;

MStatus CLauncher::writer(const MFileObject &sFile, const MString &, FileAccessMode eMode)
{
    // Name and mode are stored before the window opens, because the export started from its Ok
    // button depends on them.
    MGlobal::executeCommand(WriterMel(sFile.fullName().asChar(), int(eMode)).c_str(), false, false);
    MGlobal::executeCommand(OptionsDialogScript(), false, false);
    // Neither script's result is checked, so success does not mean a file was written.
    return MS::kSuccess;
}

bool CLauncher::haveWriteMethod() const
{
    return true;
}

MString CLauncher::defaultExtension() const
{
    return "";
}

MString CLauncher::filter() const
{
    return yolgeomek::kFilter;
}

MPxFileTranslator::MFileKind CLauncher::identifyFile(const MFileObject &sFile, const char *, short) const
{
    const MString sName = sFile.name().toLowerCase();
    // rindex gives -1 for "scene" and 0 for ".mek", both refused; "a.mek" gives 1.
    return sName.rindex('.') > 0 ? kCouldBeMyFileType : kNotMyFileType;
}

void *CLauncher::creator()
{
    return new (std::nothrow) CLauncher;
}
