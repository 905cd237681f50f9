// The per-object hidden flags of a scene panel and its single-object view: which objects the renderer skips.
// Picking ignores them.
#pragma once

#include <vector>

class CSceneVisibility
{
public:
    // nObjects cleared flags.
    explicit CSceneVisibility(unsigned nObjects = 0) : m_vHidden(nObjects, false) {}

    // Set (clear) the flag of object n; a number that is no object is ignored.
    void SetHidden(unsigned n)
    {
        if (n < m_vHidden.size())
            m_vHidden[n] = true;
    }
    void RemoveHidden(unsigned n)
    {
        if (n < m_vHidden.size())
            m_vHidden[n] = false;
    }
    // Shows only object n (every object is hidden when n is no object) and turns the single-object view on.
    void SetOneVisible(unsigned n)
    {
        for (unsigned j = 0; j < m_vHidden.size(); ++j)
            m_vHidden[j] = j != n;
        m_bSingleObject = true;
    }

    bool IsHidden(unsigned n) const { return n < m_vHidden.size() && m_vHidden[n]; }
    const std::vector<bool> &Flags() const { return m_vHidden; }
    bool SingleObjectView() const { return m_bSingleObject; }
    // The first object shown, -1 for none: the rotation centre of the single-object view.
    int FirstVisible() const
    {
        for (unsigned j = 0; j < m_vHidden.size(); ++j)
            if (!m_vHidden[j])
                return static_cast<int>(j);
        return -1;
    }

private:
    std::vector<bool> m_vHidden;
    bool m_bSingleObject = false;
};
