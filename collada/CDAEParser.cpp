// CDAEParser: libxml2 tree to element objects. Network access, DTD loading and external
// entities are off; gzip input is detected by zlib from the content. Documents and text nodes of any
// size are read, with the element nesting bounded while libxml2 builds the tree.
#include "CDAEParser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <zlib.h>

#include "CEl_Array.h"
#include "CEl_Camera.h"
#include "CEl_Collada.h"
#include "CEl_Instance.h"
#include "CEl_Light.h"
#include "CEl_Node.h"
#include "CEl_NodeInstances.h"
#include "DAEElementFactory.h"
#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"
#include "YOLTInputFile.h"
#include "YOLTPrintable.h"

CDAEParser::CDAEParser()
{
    xmlInitParser();
    xmlCheckVersion(20623);
}

CDAEParser::~CDAEParser()
{
    xmlCleanupParser();
    xmlMemoryDump();
}

bool CDAEParser::IsValidValue(const char *pszText)
{
    if (!pszText)
        return false;
    for (const char *p = pszText; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n')
            return true;
    return false;
}

// An element's value is all its character data: its text and CDATA children in order, whatever comments or
// processing instructions stand between them (GLSL code is commonly wrapped in CDATA, numbers may be too).
static void AddCharacterData(xmlNodePtr pXml, CDAEObject *pObject)
{
    const auto isText = [](xmlNodePtr p)
    { return (p->type == XML_TEXT_NODE || p->type == XML_CDATA_SECTION_NODE) && p->content; };
    xmlNodePtr pFirst = pXml->children;
    while (pFirst && !isText(pFirst))
        pFirst = pFirst->next;
    if (!pFirst)
        return;
    xmlNodePtr pNext = pFirst->next;
    while (pNext && !isText(pNext))
        pNext = pNext->next;
    const char *pszFirst = reinterpret_cast<const char *>(pFirst->content);
    if (!pNext)
    {
        // One text node: taken as it is, without a copy.
        if (CDAEParser::IsValidValue(pszFirst))
            pObject->AddValue(pszFirst);
        return;
    }
    std::string sText = pszFirst;
    for (xmlNodePtr p = pNext; p; p = p->next)
        if (isText(p))
            sText += reinterpret_cast<const char *>(p->content);
    if (CDAEParser::IsValidValue(sText.c_str()))
        pObject->AddValue(sText.c_str());
}

namespace
{
    // No network access, no DTD loading and no entity substitution; text nodes and documents of any size
    // (with the nesting and entity checks below in place of the parser's own limits).
    const int kParseOptions = XML_PARSE_NONET | XML_PARSE_HUGE;

    // What one libxml2 run reports back: the first error, and what stopped it.
    struct SReadState
    {
        std::string sFirstError;
        int nErrorLine = 0;
        bool bTooDeep = false; // the nesting bound
        bool bEntity = false;  // an internal entity declaration
        int nDepth = 0;
    };

    SReadState &StateOf(void *pContext)
    {
        return *static_cast<SReadState *>(static_cast<xmlParserCtxtPtr>(pContext)->_private);
    }

    // The tree builder's element callbacks with a depth count: a document nested deeper than the converter
    // reads stops the parser before it builds that level.
    void StartElement(void *pContext, const xmlChar *pszLocalName, const xmlChar *pszPrefix, const xmlChar *pszURI,
                      int nNamespaces, const xmlChar **ppszNamespaces, int nAttributes, int nDefaulted,
                      const xmlChar **ppszAttributes)
    {
        SReadState &state = StateOf(pContext);
        if (++state.nDepth > CDAEParser::kMaxElementDepth)
        {
            state.bTooDeep = true;
            xmlStopParser(static_cast<xmlParserCtxtPtr>(pContext));
            return;
        }
        xmlSAX2StartElementNs(pContext, pszLocalName, pszPrefix, pszURI, nNamespaces, ppszNamespaces, nAttributes,
                              nDefaulted, ppszAttributes);
    }

    void EndElement(void *pContext, const xmlChar *pszLocalName, const xmlChar *pszPrefix, const xmlChar *pszURI)
    {
        --StateOf(pContext).nDepth;
        xmlSAX2EndElementNs(pContext, pszLocalName, pszPrefix, pszURI);
    }

    // The text of internal entities is expanded in attribute values, nested and repeated references without a
    // useful bound ("billion laughs"); COLLADA documents declare none, so such a declaration stops the parser.
    // External entities are declared as usual (they are never loaded).
    void DeclareEntity(void *pContext, const xmlChar *pszName, int nType, const xmlChar *pszPublicId,
                       const xmlChar *pszSystemId, xmlChar *pszContent)
    {
        if (pszContent)
        {
            StateOf(pContext).bEntity = true;
            xmlStopParser(static_cast<xmlParserCtxtPtr>(pContext));
            return;
        }
        xmlSAX2EntityDecl(pContext, pszName, nType, pszPublicId, pszSystemId, pszContent);
    }

    // libxml2's messages are kept, not printed: the first error becomes the reason of the failure message.
    void KeepError(void *pContext, xmlErrorPtr pError)
    {
        SReadState &state = StateOf(pContext);
        if (!pError || pError->level < XML_ERR_ERROR || !state.sFirstError.empty())
            return;
        state.sFirstError = pError->message ? pError->message : "";
        while (!state.sFirstError.empty() && (state.sFirstError.back() == '\n' || state.sFirstError.back() == ' '))
            state.sFirstError.pop_back();
        state.nErrorLine = pError->line;
    }

    // The reason after "Failed to parse": the nesting bound, or libxml2's first error with its line.
    std::string FailureReason(const SReadState &state, const char *pszName)
    {
        if (state.bTooDeep)
            return CYOLTFormat("The elements of %s are nested deeper than the limit of %d levels.", pszName,
                               CDAEParser::kMaxElementDepth)
                .c_str();
        if (state.bEntity)
            return CYOLTFormat("%s declares entities, which Collada2MEK does not read.", pszName).c_str();
        const std::string sWhere = state.nErrorLine > 0 ? CYOLTFormat("%d: ", state.nErrorLine).c_str() : " ";
        return std::string(pszName) + ":" + sWhere +
               (state.sFirstError.empty() ? "not a well-formed XML document" : YOLTPrintableText(state.sFirstError));
    }

    // Reads a document through a parser context that carries the depth bound and the error capture.
    template<typename FRead>
    xmlDocPtr ReadDocument(SReadState &state, FRead read)
    {
        xmlParserCtxtPtr pContext = xmlNewParserCtxt();
        if (!pContext)
            return nullptr;
        pContext->_private = &state;
        pContext->sax->startElementNs = StartElement;
        pContext->sax->endElementNs = EndElement;
        pContext->sax->entityDecl = DeclareEntity;
        pContext->sax->serror = KeepError;
        xmlDocPtr pDoc = read(pContext);
        xmlFreeParserCtxt(pContext);
        if (pDoc && (state.bTooDeep || state.bEntity))
        {
            // A stopped parser hands back the part it read; a cut document is no document.
            xmlFreeDoc(pDoc);
            pDoc = nullptr;
        }
        return pDoc;
    }

    // Why a path that did not open cannot be read.
    std::string Unreadable(EYOLTInputFile eKind, int nError)
    {
        if (eKind == EYOLTInputFile::Folder)
            return strerror(EISDIR);
        return eKind == EYOLTInputFile::NotRegular ? "not a regular file" : strerror(nError);
    }

    // A zip archive (a .zae document) starts with a local file header.
    bool IsZipArchive(int fd)
    {
        unsigned char ac[4];
        return pread(fd, ac, sizeof(ac), 0) == ssize_t(sizeof(ac)) && ac[0] == 'P' && ac[1] == 'K' && ac[2] == 3 &&
               ac[3] == 4;
    }

    // libxml2's input callbacks over a zlib stream, which reads plain and gzip-compressed files alike.
    int ReadGz(void *pStream, char *pBuffer, int nLength)
    {
        return gzread(static_cast<gzFile>(pStream), pBuffer, unsigned(nLength));
    }

    int CloseGz(void *pStream)
    {
        return gzclose(static_cast<gzFile>(pStream)) == Z_OK ? 0 : -1;
    }
} // namespace

bool CDAEParser::ParseFile(const char *pszFileName)
{
    if (!pszFileName)
        return false;
    // The messages name the file escaped; the file itself is opened by its name as given.
    const std::string sShown = YOLTPrintableText(pszFileName);
    const char *pszShown = sShown.c_str();
    ProgressUpdate(0, "Parsing %s", pszShown);
    // The file is opened once, checked, and read through that descriptor: what is parsed is what was checked.
    EYOLTInputFile eKind;
    const int fd = YOLTOpenInputFile(pszFileName, &eKind);
    if (fd < 0)
    {
        ParseDocument(nullptr, pszShown, sShown + ": " + Unreadable(eKind, errno));
        return true;
    }
    if (IsZipArchive(fd))
    {
        close(fd);
        ParseDocument(nullptr, pszShown, sShown + ": a zip archive; unzip it first");
        return true;
    }
    const gzFile pStream = gzdopen(fd, "rb");
    if (!pStream)
    {
        const int nError = errno ? errno : ENOMEM;
        close(fd);
        ParseDocument(nullptr, pszShown, sShown + ": " + strerror(nError));
        return true;
    }
    SReadState state;
    // The read closes the stream (and the descriptor) in every case.
    bool bHandedOver = false;
    xmlDocPtr pXmlDoc =
        ReadDocument(state,
                     [&](xmlParserCtxtPtr p)
                     {
                         bHandedOver = true;
                         return xmlCtxtReadIO(p, ReadGz, CloseGz, pStream, pszFileName, nullptr, kParseOptions);
                     });
    if (!bHandedOver)
        gzclose(pStream);
    ParseDocument(pXmlDoc, pszShown, pXmlDoc ? "" : FailureReason(state, pszShown));
    return true;
}

bool CDAEParser::ParseMemory(const char *pData, int nSize, const char *pszName)
{
    if (!pszName || !pData || nSize < 0)
        return false;
    const std::string sShown = YOLTPrintableText(pszName);
    ProgressUpdate(0, "Parsing %s", sShown.c_str());
    SReadState state;
    xmlDocPtr pXmlDoc = ReadDocument(state, [&](xmlParserCtxtPtr p)
                                     { return xmlCtxtReadMemory(p, pData, nSize, pszName, nullptr, kParseOptions); });
    ParseDocument(pXmlDoc, sShown.c_str(), pXmlDoc ? "" : FailureReason(state, sShown.c_str()));
    return true;
}

void CDAEParser::ParseDocument(xmlDocPtr pXmlDoc, const char *pszName, const std::string &sReason)
{
    bool bRead = false;
    if (!pXmlDoc)
    {
        MyPrintf("Failed to parse %s\n", pszName);
        X2MHub::inst().ReportError("%s", sReason.c_str());
    }
    else
    {
        xmlNodePtr pRoot = xmlDocGetRootElement(pXmlDoc);
        if (pRoot && pRoot->name && xmlStrcasecmp(pRoot->name, BAD_CAST "collada") == 0)
            bRead = ParseColladaElement(pRoot);
        else
            X2MHub::inst().ReportError(
                "%s: the root element is <%s>, not <COLLADA>; there is nothing to convert.", pszName,
                YOLTPrintableText(pRoot && pRoot->name ? reinterpret_cast<const char *>(pRoot->name) : "").c_str());
        xmlFreeDoc(pXmlDoc);
    }
    m_pDoc = nullptr;
    // The success line follows only a document handed to the hub.
    if (bRead)
        MyPrintf("Complete.\n");
}

bool CDAEParser::ParseColladaElement(xmlNodePtr pRoot)
{
    m_pDoc = new CEl_Collada;
    for (xmlAttrPtr pAttr = pRoot->properties; pAttr; pAttr = pAttr->next)
    {
        const char *pszValue = pAttr->children ? reinterpret_cast<const char *>(pAttr->children->content) : nullptr;
        if (pAttr->name && pszValue && *pszValue)
            m_pDoc->AddAttribute(reinterpret_cast<const char *>(pAttr->name), pszValue);
    }
    X2MHub::inst().SetColladaDoc(m_pDoc);
    Parse(pRoot->children, m_pDoc, g_DAEData::ColladaElement);
    // The float arrays show, with the elements read so far, how the document writes commas between digits; that
    // decides the elements that read either way, before any element takes another's values.
    for (CDAEObject *p : m_pDoc->GetManager().GetList(DAE_KEY_ARRAYS))
        if (const CEl_Float_array *pArray = DAECast<CEl_Float_array>(p, DAE_FLOAT_ARRAY))
            pArray->ReadNow();
    m_pDoc->GetDecimalCommas().Resolve();
    m_pDoc->SetupReferences();
    return true;
}

bool CDAEParser::Parse(xmlNodePtr pFirst, CDAEObject *pParent, const SDAEDATA *psTable)
{
    if (!pParent)
        return false;
    if (!psTable)
        return true;
    for (xmlNodePtr pXml = pFirst; pXml; pXml = pXml->next)
    {
        if (pXml->type != XML_ELEMENT_NODE || !pXml->name)
            continue;
        const SDAEDATA *psRow = nullptr;
        for (const SDAEDATA *p = psTable; p->pszName; ++p)
        {
            if (xmlStrcasecmp(pXml->name, BAD_CAST p->pszName) == 0)
            {
                psRow = p;
                break;
            }
        }
        CDAEObject *pObject = psRow ? GetObjectPointer(pParent, psRow->eType, psRow->eFlags) : nullptr;
        if (pObject && pObject != pParent)
        {
            pObject->SetParentElement(pParent);
            AddCharacterData(pXml, pObject);
            for (xmlAttrPtr pAttr = pXml->properties; pAttr; pAttr = pAttr->next)
                pObject->AddAttribute(reinterpret_cast<const char *>(pAttr->name),
                                      pAttr->children ? reinterpret_cast<const char *>(pAttr->children->content)
                                                      : nullptr);
            if (!pParent->AddChild(pObject))
            {
                delete pObject;
                pObject = nullptr;
            }
            else
            {
                m_pDoc->AddObjectPtr(pObject);
            }
        }
        const SDAEDATA *psChildren = (psRow && psRow->psChildren) ? psRow->psChildren : psTable;
        Parse(pXml->children, pObject, psChildren);
    }
    return true;
}

CDAEObject *CDAEParser::GetObjectPointer(CDAEObject *pParent, EElementType eType, ECreationFlags eFlags)
{
    if (eFlags == DAE_FLATTEN)
        return pParent;
    switch (eType)
    {
        case DAE_ASSET: return new CEl_Asset;
        case DAE_UP_AXIS: return new CEl_Up_axis;
        case DAE_SCENE: return new CEl_Scene;
        case DAE_NODE:
        {
            CEl_Node *pNode = new CEl_Node;
            CEl_Node *pParentNode = DAECast<CEl_Node>(pParent, DAE_NODE);
            if (pParentNode)
            {
                pNode->SetParent(pParentNode);
                pNode->SetBelongsTo(pParentNode->GetBelongsTo());
            }
            else
            {
                pNode->SetBelongsTo(pParent ? pParent->GetType() : DAE_NONE);
            }
            return pNode;
        }
        case DAE_INSTANCE_CAMERA: return new CEl_Instance_camera;
        case DAE_INSTANCE_CONTROLLER: return new CEl_Instance_controller;
        case DAE_INSTANCE_GEOMETRY: return new CEl_Instance_geometry;
        case DAE_INSTANCE_LIGHT:
        case DAE_INSTANCE_NODE:
        case DAE_INSTANCE_VISUAL_SCENE: return new CEl_Instance(eType);
        case DAE_IDREF_ARRAY: return new CEl_IDREF_array;
        case DAE_NAME_ARRAY: return new CEl_Name_array;
        case DAE_FLOAT_ARRAY: return new CEl_Float_array;
        case DAE_LIGHT: return new CEl_Light;
        case DAE_AMBIENT:
            if (pParent && pParent->GetType() == DAE_LIGHT)
                return new CEl_LightType(eType);
            return CreateConversionElement(eType, pParent);
        case DAE_DIRECTIONAL:
        case DAE_POINT:
        case DAE_SPOT: return new CEl_LightType(eType);
        case DAE_PERSPECTIVE: return new CEl_Perspective;
        case DAE_CAMERA: return new CEl_Camera;
        // Geometry, skin, animation, material and effect kinds.
        default: return CreateConversionElement(eType, pParent);
    }
}
