// MPxFileTranslator of the Maya stand-in: the base behaviour.
#include <maya/MPxFileTranslator.h>

MPxFileTranslator::~MPxFileTranslator() = default;

MStatus MPxFileTranslator::reader(const MFileObject &, const MString &, FileAccessMode)
{
    return MS::kFailure;
}

MStatus MPxFileTranslator::writer(const MFileObject &, const MString &, FileAccessMode)
{
    return MS::kFailure;
}

bool MPxFileTranslator::haveReadMethod() const
{
    return false;
}

// The host's RunWriter asks this first, so a translator that overrides writer must also return
// true here or its writer is not called.
bool MPxFileTranslator::haveWriteMethod() const
{
    return false;
}

bool MPxFileTranslator::haveNamespaceSupport() const
{
    return false;
}

bool MPxFileTranslator::haveReferenceMethod() const
{
    return false;
}

MString MPxFileTranslator::defaultExtension() const
{
    return MString();
}

MString MPxFileTranslator::filter() const
{
    return MString();
}

bool MPxFileTranslator::canBeOpened() const
{
    return true;
}

// Claims no file, whatever its name or content; a translator that wants to recognise its files has
// to override this.
MPxFileTranslator::MFileKind MPxFileTranslator::identifyFile(const MFileObject &, const char *, short) const
{
    return kNotMyFileType;
}
