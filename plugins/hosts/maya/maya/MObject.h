// MObject of the Maya stand-in: a handle to something the host owns (a loaded plug-in, a scene node)
// or, for components, something the handles own together. Copies refer to the same thing; a default
// handle refers to nothing.
#pragma once

#include <memory>

#include <maya/MFn.h>

#include "YOLMayaObjectRecord.h"

class MObject
{
public:
    MObject() = default;
    // For the host: a handle to one of its records.
    explicit MObject(SMayaObjectRecord *pRecord) : m_pRecord(pRecord) {}
    // For the host: a handle that shares the ownership of the record.
    explicit MObject(std::shared_ptr<SMayaObjectRecord> pOwned) : m_pRecord(pOwned.get()), m_pOwned(std::move(pOwned))
    {
    }

    bool isNull() const { return m_pRecord == nullptr; }
    bool operator==(const MObject &s) const { return m_pRecord == s.m_pRecord; }
    bool operator!=(const MObject &s) const { return m_pRecord != s.m_pRecord; }

#if defined(YOL_MAYA_API_VERSION)
    MFn::Type apiType() const
    {
        return yolmaya::ApiType(nodeType());
    }
#endif
    // The type's name ("kTransform", ...); "kInvalid" for a null handle.
    const char *apiTypeStr() const
    {
        return yolmaya::NodeTypeApiName(nodeType());
    }

    // For the host: the record, or null, and its build-neutral type.
    SMayaObjectRecord *record() const
    {
        return m_pRecord;
    }
    yolmaya::ENodeType nodeType() const
    {
        return m_pRecord ? m_pRecord->NodeType() : yolmaya::ENodeType::Invalid;
    }

private:
    SMayaObjectRecord *m_pRecord = nullptr;
    std::shared_ptr<SMayaObjectRecord> m_pOwned;
};
