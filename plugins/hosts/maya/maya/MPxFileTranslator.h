// MPxFileTranslator of the Maya stand-in: the base of file translators. The defaults neither read nor
// write and claim no file.
#pragma once

#include <maya/MFileObject.h>
#include <maya/MString.h>

class MPxFileTranslator
{
public:
    // Why a translator is called; 6 is an export of the selection.
    enum FileAccessMode
    {
        kUnknownAccessMode = 0,
        kOpenAccessMode = 1,
        kReferenceAccessMode = 2,
        kImportAccessMode = 3,
        kSaveAccessMode = 4,
        kExportAccessMode = 5,
        kExportActiveAccessMode = 6
    };

    // A translator's answer to whether a file is one of its own.
    enum MFileKind
    {
        kIsMyFileType = 0,
        kCouldBeMyFileType = 1,
        kNotMyFileType = 2
    };

    MPxFileTranslator() = default;
    virtual ~MPxFileTranslator();

    virtual MStatus reader(const MFileObject &sFile, const MString &sOptions, FileAccessMode eMode);
    virtual MStatus writer(const MFileObject &sFile, const MString &sOptions, FileAccessMode eMode);
    virtual bool haveReadMethod() const;
    virtual bool haveWriteMethod() const;
    virtual bool haveNamespaceSupport() const;
    virtual bool haveReferenceMethod() const;
    virtual MString defaultExtension() const;
    virtual MString filter() const;
    virtual bool canBeOpened() const;
    // pBuffer holds the first nSize bytes of the file.
    virtual MFileKind identifyFile(const MFileObject &sFile, const char *pBuffer, short nSize) const;

    MPxFileTranslator(const MPxFileTranslator &) = delete;
    MPxFileTranslator &operator=(const MPxFileTranslator &) = delete;
};
