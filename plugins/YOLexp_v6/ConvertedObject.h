// A node's evaluated object converted to another class for the older 3ds Max exporter's writers: the
// conversion of a geometry object, and its release when the host made a new object for it.
#pragma once

#include "max/Object.h"

namespace yolexp
{
    class CConvertedObject
    {
    public:
        // Converts pObject (which the host owns) at time 0 when it is geometry that can become the class;
        // Get is null otherwise.
        CConvertedObject(Object *pObject, Class_ID cid)
            : m_pSource(pObject),
              m_pObject(pObject && pObject->SuperClassID() == GEOMOBJECT_CLASS_ID && pObject->CanConvertToType(cid)
                            ? pObject->ConvertToType(0, cid)
                            : nullptr)
        {
        }
        ~CConvertedObject()
        {
            if (m_pObject && m_pObject != m_pSource)
                m_pObject->DeleteThis();
        }
        CConvertedObject(const CConvertedObject &) = delete;
        CConvertedObject &operator=(const CConvertedObject &) = delete;

        // The object of the class (owned by this or by the host), or null.
        template<typename T>
        T *Get() const
        {
            return static_cast<T *>(m_pObject);
        }

    private:
        Object *m_pSource;
        Object *m_pObject;
    };
} // namespace yolexp
