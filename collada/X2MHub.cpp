// X2MHub: document ownership, options copy, system conversion code and warnings.
#include "X2MHub.h"

#include <cstdarg>
#include <string>

#include "CEl_Collada.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"

// Keeps one document, the options, the axis code and the message flags behind a single shared
// instance. SetColladaDoc takes ownership of a document and derives the axis code from it and
// g_ExportOptions, so a later change of cS needs another CalcSystemConversion. The texts here are
// indexed by EMessages and must stay in its order.
const char *const g_apszMessages[MSG_COUNT] = {
    "WARNING: Rescaling the bone weights.",
    "WARNING: Ignoring some bones as MEK only supports up to (4) bones per vertex.",
    "WARNING: Ignoring some UV coordinates as MEK only supports up to (8) sets per mesh.",
    "WARNING: An unsupported interpolation type for animations has been found. Collada2MEK only\n"
    "supports: Step and Linear.",
    "WARNING: Collada2MEK does not support mixed interpolation types for animations.",
};

X2MHub::X2MHub()
{
    // Runs at the first inst() call, so a cS stored in g_ExportOptions before that is overwritten.
    g_ExportOptions.cS = kOpenGL;
    Reset();
}

X2MHub::~X2MHub()
{
    delete m_pDoc;
    m_pDoc = nullptr;
}

void X2MHub::SetColladaDoc(CEl_Collada *pDoc)
{
    // Setting the current document again must not delete it; the axis code is still recomputed.
    if (m_pDoc != pDoc)
        delete m_pDoc;
    m_pDoc = pDoc;
    CalcSystemConversion(g_ExportOptions);
}

void X2MHub::CalcSystemConversion(const X2MOptions &options)
{
    m_nSystemConversion = 0;
    if (!m_pDoc)
        return;
    // A document without asset is Y up, the schema's default. DirectX mirrors OpenGL's model in z in every up axis.
    switch (m_pDoc->GetUpAxis())
    {
        case DAE_Y_UP: m_nSystemConversion = options.cS == kOpenGL ? 1 : 2; break;
        case DAE_Z_UP: m_nSystemConversion = options.cS == kDirectX ? 4 : 3; break;
        case DAE_X_UP: m_nSystemConversion = options.cS == kDirectX ? 6 : 5; break;
        default: m_nSystemConversion = options.cS == kDirectX ? 2 : 0; break;
    }
}

void X2MHub::DisplayMessage(int eMessage)
{
    // The range is tested first because eMessage indexes both the flags and the texts.
    if (eMessage < 0 || eMessage >= MSG_COUNT || m_abMessageShown[eMessage])
        return;
    ProgressUpdate(0, "%s", g_apszMessages[eMessage]);
    m_abMessageShown[eMessage] = true;
}

void X2MHub::ReportError(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // Formatted here and passed on through "%s", so a percent sign in a document's name is not
    // read as a format.
    const std::string sText = YOLTFormatText(pszFormat, args);
    va_end(args);
    ++m_nErrors;
    ProgressUpdate(0, "Error: %s", sText.c_str());
}

void X2MHub::Reset()
{
    for (bool &b : m_abMessageShown)
        b = false;
}

bool X2MHub::LoadOptionsFromFile(const char *pszPath)
{
    return g_ExportOptions.ReadConfig(pszPath);
}

bool X2MHub::SaveOptionsToFile(const char *pszPath)
{
    return g_ExportOptions.WriteConfig(pszPath);
}

void X2MHub::Destroy()
{
    delete m_pDoc;
    m_pDoc = nullptr;
    m_sInputFileName.clear();
    m_sOutputFileName.clear();
}
