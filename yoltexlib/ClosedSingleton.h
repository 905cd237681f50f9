// ClosedSingleton: owns one instance of T as a function-local static built on first use.
#pragma once

namespace yoltexlib
{

    template<typename T>
    class ClosedSingleton
    {
    public:
        virtual ~ClosedSingleton() = default;

        // A constructor that throws leaves no instance; the next call constructs again.
        static T &inst()
        {
            static T instance;
            return instance;
        }

    protected:
        ClosedSingleton() = default;
        ClosedSingleton(const ClosedSingleton &) = delete;
        ClosedSingleton &operator=(const ClosedSingleton &) = delete;
    };

} // namespace yoltexlib
