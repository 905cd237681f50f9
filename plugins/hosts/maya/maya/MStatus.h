// MStatus of the Maya stand-in: the result of a host call, success or one failure code.
#pragma once

class MString;

class MStatus
{
public:
    enum MStatusCode
    {
        kSuccess = 0,
        kFailure,
        kInvalidParameter
    };

    MStatus() = default;
    MStatus(MStatusCode eCode) : m_eCode(eCode) {}

    MStatusCode statusCode() const { return m_eCode; }
    bool error() const { return m_eCode != kSuccess; }
    explicit operator bool() const { return m_eCode == kSuccess; }
    bool operator==(MStatusCode e) const { return m_eCode == e; }
    bool operator!=(MStatusCode e) const { return m_eCode != e; }
    bool operator==(const MStatus &s) const { return m_eCode == s.m_eCode; }
    bool operator!=(const MStatus &s) const { return m_eCode != s.m_eCode; }

    // "kSuccess", "kFailure" or "kInvalidParameter".
    MString errorString() const;
    // Writes the text, ": " and errorString() as one line to the host's error output.
    void perror(const MString &sText) const;

private:
    MStatusCode m_eCode = kSuccess;
};

namespace MS
{
    const MStatus::MStatusCode kSuccess = MStatus::kSuccess;
    const MStatus::MStatusCode kFailure = MStatus::kFailure;
    const MStatus::MStatusCode kInvalidParameter = MStatus::kInvalidParameter;
} // namespace MS
