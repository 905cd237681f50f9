// Stand-in of the 3ds Max SDK's plug-in classes: class descriptors (ClassDesc, ClassDesc2) and the
// scene exporter (SceneExport), with the exporter's super class and option flags.
#pragma once

#include "max/Interface.h"
#include "max/MaxTypes.h"

namespace yolmax
{
    const SClass_ID SCENE_EXPORT_CLASS_ID = 0xA20;

    // DoExport's options: export only the selected nodes.
    const DWORD SCENE_EXPORT_SELECTED = 1;

    // DoExport's answers.
    enum : int
    {
        IMPEXP_FAIL = 0,
        IMPEXP_SUCCESS = 1,
        IMPEXP_CANCEL = 2
    };

    // Describes one class of a plug-in library to the host, which creates its objects through it.
    class ClassDesc
    {
    public:
        virtual ~ClassDesc() = default;
        virtual int IsPublic() = 0;
        // A new object of the class; for a scene exporter a SceneExport, which the host deletes.
        virtual void *Create(BOOL bLoading = FALSE) = 0;
        virtual const TCHAR *ClassName() = 0;
        virtual SClass_ID SuperClassID() = 0;
        virtual Class_ID ClassID() = 0;
        virtual const TCHAR *Category() = 0;
        virtual const TCHAR *InternalName() { return nullptr; }
        virtual HINSTANCE HInstance() { return nullptr; }
    };

    // The descriptor with parameter blocks; the stand-in's plug-ins use none.
    class ClassDesc2 : public ClassDesc
    {
    public:
        virtual int NumParamBlockDescs() { return 0; }
    };

    // A scene exporter, in the host's slot order.
    class SceneExport
    {
    public:
        virtual ~SceneExport() = default;
        virtual int ExtCount() = 0;
        virtual const TCHAR *Ext(int n) = 0;
        virtual const TCHAR *LongDesc() = 0;
        virtual const TCHAR *ShortDesc() = 0;
        virtual const TCHAR *AuthorName() = 0;
        virtual const TCHAR *CopyrightMessage() = 0;
        virtual const TCHAR *OtherMessage1() = 0;
        virtual const TCHAR *OtherMessage2() = 0;
        virtual unsigned int Version() = 0;
        virtual void ShowAbout(HWND hWnd) = 0;
        virtual int DoExport(const TCHAR *pszName, ExpInterface *pExp, Interface *pInterface,
                             BOOL bSuppressPrompts = FALSE, DWORD dwOptions = 0) = 0;
        virtual BOOL SupportsOptions(int, DWORD) { return FALSE; }
    };
} // namespace yolmax
