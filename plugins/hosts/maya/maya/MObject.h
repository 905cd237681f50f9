// MObject of the Maya stand-in: a handle to something the host owns (a loaded plug-in; scene nodes
// with the scene walk). Copies refer to the same thing; a default handle refers to nothing.
#pragma once

struct SMayaObjectRecord;

class MObject
{
public:
    MObject() = default;
    // For the host: a handle to one of its records.
    explicit MObject(SMayaObjectRecord *pRecord) : m_pRecord(pRecord) {}

    bool isNull() const { return m_pRecord == nullptr; }
    bool operator==(const MObject &s) const { return m_pRecord == s.m_pRecord; }
    bool operator!=(const MObject &s) const { return m_pRecord != s.m_pRecord; }

    // For the host: the record, or null.
    SMayaObjectRecord *record() const { return m_pRecord; }

private:
    SMayaObjectRecord *m_pRecord = nullptr;
};
