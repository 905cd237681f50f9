// CDAEParser: reads a COLLADA document (plain or gzip-compressed) with libxml2 and builds
// its element objects under the control of the schema tables.
#pragma once

#include <string>

#include "CDAEObject.h"
#include "DAESchema.h"

struct _xmlNode;
struct _xmlDoc;
class CEl_Collada;

class CDAEParser
{
public:
    CDAEParser();
    ~CDAEParser();
    CDAEParser(const CDAEParser &) = delete;
    CDAEParser &operator=(const CDAEParser &) = delete;

    // Deepest element nesting read: the reader and the conversion recurse once per level.
    static const int kMaxElementDepth = 1024;

    // Reads one file (of any size; gzip-compressed or not) and hands the document to the hub; false only for
    // a null name. The file is opened once, as a regular file, and parsed from that descriptor. A file that
    // cannot be read, is a zip archive, is no well-formed XML or nests elements deeper than kMaxElementDepth
    // prints "Failed to parse" and reports the reason as an error (X2MHub::ReportError); "Complete." follows
    // only a document handed over.
    bool ParseFile(const char *pszFileName);
    // The same for a document in memory (not gzip-compressed); the name is for messages.
    bool ParseMemory(const char *pData, int nSize, const char *pszName);
    bool ParseColladaElement(_xmlNode *pRoot);
    // The recursive walk over a sibling list.
    bool Parse(_xmlNode *pFirst, CDAEObject *pParent, const SDAEDATA *psTable);
    CDAEObject *GetObjectPointer(CDAEObject *pParent, EElementType eType, ECreationFlags eFlags);
    // True when the text holds a character other than blank, tab and line feed.
    static bool IsValidValue(const char *pszText);

private:
    // Reports, walks and frees the tree that libxml2 read (null when it failed, with the reason); pszName is the
    // document's name as the messages show it (escaped).
    void ParseDocument(_xmlDoc *pXmlDoc, const char *pszName, const std::string &sReason);

    CEl_Collada *m_pDoc = nullptr;
};
