// Test oracle: an evaluator of the XVU binary program. It decodes the .bin words by itself from the
// encoding table (opcodes, swizzle bytes, register kinds and numbers, write masks, destination codes,
// section words and binding records) and runs the code in single precision, as the processor would.
#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "XvuBindingValues.h"

namespace xvu_test
{
    using SFloat4 = std::array<float, 4>;

    // Outputs by row: 0 opos, 1 od0, 2 od1, 3 ot0, 4 ot1, 5 oc0, 6 oc1, 7 oc2, 8 ofog.
    constexpr int kNativeOutputs = 9;

    // Result of one run. A component that the program did not write stays NaN, so a missing write
    // can be told apart from a written zero.
    struct SNativeRun
    {
        SFloat4 aOutputs[kNativeOutputs];          // after sections 0 and 1
        SFloat4 aAfterRedirection[kNativeOutputs]; // after the kind-6 section as well (when present)
        // When false, no section of that kind ran and aAfterRedirection equals aOutputs.
        bool bRedirection = false;
        // od1.w after each fog section run from the state above: kinds 3, 4 and 5.
        float afFog[3] = {};
        // Tells whether a section of that kind was found. Where it is false, the matching afFog
        // entry is simply od1.w as it stood before the fog sections.
        bool abFog[3] = {};
    };

    // Load is called once and fills the members, then Run may be repeated with different seeds and
    // inputs: it is const and builds its register state anew. Load appends to the code and binding
    // lists without clearing them, so it expects a newly constructed object.
    class CNativeProgram
    {
    public:
        // Decodes the program; false with a reason when the words do not make one.
        bool Load(const std::string &sBytes, std::string *psError)
        {
            // Stores the reason and returns false, so a check can report and leave in one
            // statement. The error pointer is written without a test and must not be null.
            auto fail = [&](const std::string &sWhy)
            {
                *psError = sWhy;
                return false;
            };
            if (sBytes.size() % 4 != 0)
                return fail("size is not a whole number of words");
            std::vector<uint32_t> w(sBytes.size() / 4);
            memcpy(w.data(), sBytes.data(), sBytes.size());
            // The shortest possible program has 39 words: 20 before the code, then the flags, the
            // version, 16 section kinds and the binding count.
            if (w.size() < 39 || w[0] != 0x20555658u || w[1] != 0xFFFF0101u)
                return fail("bad header");
            const size_t nCode = w[2];
            // Once this holds, every fixed part up to and including the binding count can be read
            // without further checks.
            if (w.size() < 39 + 2 * nCode)
                return fail("code runs past the end");
            m_uClipWord = w[3];
            // The section words occupy words 4 to 19, which is why the code begins at word 20.
            for (int s = 0; s < 16; ++s)
                m_auSectionWords[s] = w[4 + s];
            // An unknown opcode does not stop the decoding. It leaves nOpcode at -1, which the
            // loop at the end of this method turns into an error.
            for (size_t i = 0; i < nCode; ++i)
                m_vCode.push_back(Decode(w[20 + 2 * i], w[21 + 2 * i]));
            // From here on the position moves along with the reads, so the order of these
            // statements is the layout of the file.
            size_t at = 20 + 2 * nCode;
            m_uCodeFlags = w[at++];
            ++at; // compatibility version
            for (int s = 0; s < 16; ++s)
                m_auSectionKinds[s] = w[at++];
            const size_t nBindings = w[at++];
            // Seven words per record must end exactly at the end of the file, so both a truncated
            // file and one with trailing words are refused.
            if (w.size() != at + 7 * nBindings)
                return fail("binding records do not fill the file");
            for (size_t b = 0; b < nBindings; ++b, at += 7)
            {
                SBinding binding;
                binding.nType = int(w[at]);
                binding.nNumber = int(w[at + 1]);
                // The values are stored as float bit patterns and are copied bytewise rather than
                // converted.
                memcpy(binding.afValues, &w[at + 2], sizeof(binding.afValues));
                binding.uSections = w[at + 6];
                m_vBindings.push_back(binding);
            }
            for (const SOp &op : m_vCode)
                if (op.nOpcode < 0)
                    return fail("unknown opcode");
            return true;
        }

        uint32_t CodeFlags() const { return m_uCodeFlags; }
        uint32_t ClipWord() const { return m_uClipWord; }
        size_t CodeSize() const { return m_vCode.size(); }
        size_t NopCount() const
        {
            size_t n = 0;
            for (const SOp &op : m_vCode)
                n += op.nOpcode == kNop ? 1 : 0;
            return n;
        }

        // Sections 0 and 1, then the redirection section, then each fog section from that state.
        SNativeRun Run(uint64_t uSeed, int nInput) const
        {
            // This overload of Load fills the registers from the binding records. It does not read
            // the binary.
            SState state;
            Load(uSeed, nInput, state);
            SNativeRun run;
            // The arguments are section kinds, not slot numbers. Kind 2 runs on the state that
            // kind 1 left, temporaries and address register included.
            RunKind(state, 1);
            RunKind(state, 2);
            // Copied before the redirection section runs, since that section writes to the same
            // output registers.
            std::copy(std::begin(state.aOutputs), std::end(state.aOutputs), run.aOutputs);
            run.bRedirection = RunKind(state, 6);
            std::copy(std::begin(state.aOutputs), std::end(state.aOutputs), run.aAfterRedirection);
            for (int f = 0; f < 3; ++f)
            {
                // Each fog section works on its own copy, so it cannot see the outputs,
                // temporaries or address register left by the one before it.
                SState fog = state;
                run.abFog[f] = RunKind(fog, 3 + f);
                // Row 2 is od1 and component 3 is its w.
                run.afFog[f] = fog.aOutputs[2][3];
            }
            return run;
        }

    private:
        static constexpr int kNop = 0;
        // Fills registers that hold nothing valid. Arithmetic carries NaN on into the result, but
        // comparisons with it are false, so min and max then return their second operand and slt
        // and sge give 0.
        static constexpr float kPoison = std::numeric_limits<float>::quiet_NaN();
        // With an amv in slot 10, a mad in slot 13 is too early and one in slot 14 reads the new
        // address.
        static constexpr int kAddressDelay = 4; // slots from amv to a mad or lit that reads through a0

        // The values are the contents of the five-bit opcode field, so they must follow the
        // encoding and not any table order.
        enum EOpcode
        {
            eMov = 1,
            eAdd = 2,
            eMad = 3,
            eMul = 4,
            eRcp = 5,
            eRsq = 6,
            eDp3 = 7,
            eDp4 = 8,
            eMin = 9,
            eMax = 10,
            eSlt = 11,
            eSge = 12,
            eExpp = 13,
            eLogp = 14,
            eLit = 15,
            eDst = 16,
            eFrc = 17,
            eAmv = 18,
            eExp = 19,
            eLog = 20
        };

        struct SSource
        {
            int nKind = 0; // 0 input, 1 constant, 2 temporary
            int nNumber = 0;
            bool bRelative = false;
            bool bNegate = false;
            // Entry i names the component, 0 to 3 for x to w, that is read for component i of the
            // operand.
            int anSwizzle[4] = {};
        };
        struct SOp
        {
            // Stays -1 when the opcode field has no known meaning.
            int nOpcode = -1;
            int nSources = 0;
            SSource aSources[3];
            int nDestCode = 0;
            // Bit i enables the write of component i, with bit 0 for x.
            unsigned uMask = 0;
        };
        struct SBinding
        {
            int nType = 0;
            int nNumber = 0;
            float afValues[4] = {};
            uint32_t uSections = 0;
        };
        struct SRegister
        {
            SFloat4 value;
            // Bit s stands for section slot s. The default of 0 means loaded nowhere, so a
            // register without a binding reads as poison.
            uint32_t uSections = 0; // sections in which the binding is loaded
        };
        struct SState
        {
            SRegister aInputs[16];
            SRegister aConstants[128];
            SFloat4 aTemps[32];
            SFloat4 aOutputs[kNativeOutputs];
            // INT_MIN marks an address register that holds no usable value.
            int nA0 = INT_MIN;
            // Far enough below slot 0 that the delay test cannot trigger before the first amv.
            long nAmvSlot = -1000;
        };

        // Returns -1 for opcode values outside the table. Decode relies on that to recognise them,
        // so a new opcode needs an entry here as well as a case in Execute.
        static int SourceCount(int nOpcode)
        {
            switch (nOpcode)
            {
                case kNop: return 0;
                case eMad: return 3;
                case eAdd:
                case eMul:
                case eDp3:
                case eDp4:
                case eMin:
                case eMax:
                case eSlt:
                case eSge:
                case eDst: return 2;
                case eMov:
                case eRcp:
                case eRsq:
                case eExpp:
                case eLogp:
                case eLit:
                case eFrc:
                case eAmv:
                case eExp:
                case eLog: return 1;
                default: return -1;
            }
        }

        // Word 0: opcode, negate bits, swizzle bytes; word 1: numbers, constant index bits 4-6,
        // relative bit, source kinds, write mask, destination code.
        static SOp Decode(uint32_t w0, uint32_t w1)
        {
            SOp op;
            const int nOpcode = int(w0 & 0x1F);
            op.nSources = SourceCount(nOpcode);
            // The returned op still has nOpcode at -1, which is how Load finds it.
            if (op.nSources < 0)
                return op;
            op.nOpcode = nOpcode;
            for (int k = 0; k < op.nSources; ++k)
            {
                SSource &s = op.aSources[k];
                s.bNegate = (w0 >> (5 + k)) & 1;
                // Source k has its swizzle byte at bit 8 + 8 * k, two bits per component with x
                // lowest. The byte 0xE4 gives 0, 1, 2, 3, the identity, and 0xC6 gives 2, 1, 0, 3,
                // which is zyxw.
                for (int i = 0; i < 4; ++i)
                    s.anSwizzle[i] = int((w0 >> (8 + 8 * k + 2 * i)) & 3);
                s.nKind = int((w1 >> (16 + 2 * k)) & 3);
                s.nNumber = int((w1 >> (4 * k)) & 0xF);
                // A constant index needs seven bits but the source has room for four, so the upper
                // three come from bits 12 to 14: 5 with upper bits 2 gives 2 * 16 + 5 = c37. Those
                // bits and the relative bit exist once per instruction, so its constant sources
                // share them.
                if (s.nKind == 1)
                {
                    s.nNumber |= int((w1 >> 12) & 7) << 4;
                    s.bRelative = (w1 >> 15) & 1;
                }
            }
            op.uMask = (w1 >> 22) & 0xF;
            op.nDestCode = int((w1 >> 26) & 0x1F);
            return op;
        }

        // Inputs and constants from the binding records: constants keep their values, the others are
        // drawn by type, index and sub-index.
        void Load(uint64_t uSeed, int nInput, SState &state) const
        {
            // Everything is poisoned first, so whatever the records below do not fill remains
            // recognisable as unset.
            for (SRegister &r : state.aInputs)
                r.value.fill(kPoison);
            for (SRegister &r : state.aConstants)
                r.value.fill(kPoison);
            for (SFloat4 &r : state.aTemps)
                r.fill(kPoison);
            for (SFloat4 &r : state.aOutputs)
                r.fill(kPoison);
            for (const SBinding &b : m_vBindings)
            {
                const bool bInput = b.nType >= 2 && b.nType <= 9;
                const bool bConstant = b.nType >= 10 && b.nType <= eEvalConstant;
                // Records of other types, such as temporaries and outputs, carry nothing to load.
                // A number outside the register file is skipped too, which leaves the register
                // poisoned.
                if ((!bInput && !bConstant) || b.nNumber < 0 || b.nNumber >= (bInput ? 16 : 128))
                    continue;
                SRegister &r = bInput ? state.aInputs[b.nNumber] : state.aConstants[b.nNumber];
                for (int c = 0; c < 4; ++c)
                    r.value[c] = b.nType == eEvalConstant
                                     ? b.afValues[c]
                                     : BindingValue(uSeed, nInput, b.nType, int(b.afValues[0]), int(b.afValues[1]), c);
                // Kept with the value because Read checks it against the section that is running.
                r.uSections = b.uSections;
            }
        }

        // Runs the first section slot of the kind; false when there is none.
        bool RunKind(SState &state, uint32_t uKind) const
        {
            // A slot counts when its kind matches and its section word is not the one that marks
            // it as unused.
            for (int s = 0; s < 16; ++s)
                if (m_auSectionKinds[s] == uKind && m_auSectionWords[s] != 0xF0000000u)
                {
                    // The low byte is the first instruction and the next byte the last, inclusive:
                    // 0x0704 runs slots 4 to 7. The loop also stops at the end of the code.
                    const uint32_t w = m_auSectionWords[s];
                    for (uint32_t pc = w & 0xFF; pc <= ((w >> 8) & 0xFF) && pc < m_vCode.size(); ++pc)
                        Execute(state, s, long(pc));
                    return true;
                }
            return false;
        }

        // Fetches the register, or poison when it is not available, and then applies swizzle and
        // negation to that copy. The stored register is not changed.
        SFloat4 Read(const SState &state, const SOp &op, const SSource &s, int nSection, long nSlot) const
        {
            SFloat4 base;
            base.fill(kPoison);
            const SRegister *pLoaded = nullptr;
            if (s.nKind == 0)
                pLoaded = &state.aInputs[s.nNumber];
            else if (s.nKind == 2)
                base = state.aTemps[s.nNumber];
            else
            {
                // A mad or lit issued too soon after its amv reads a stale address register.
                long nIndex = s.nNumber;
                if (s.bRelative)
                {
                    const bool bEarly =
                        (op.nOpcode == eMad || op.nOpcode == eLit) && nSlot - state.nAmvSlot < kAddressDelay;
                    // An unset or stale address gives index -1, which the range check below turns
                    // into poison. Otherwise c[a0.x+2] with a0 at 1 reads c3.
                    nIndex = state.nA0 == INT_MIN || bEarly ? -1 : nIndex + state.nA0;
                }
                // An address that leads outside the 128 constants yields poison rather than a
                // neighbouring register.
                if (nIndex >= 0 && nIndex < 128)
                    pLoaded = &state.aConstants[nIndex];
            }
            // Inputs and constants count as loaded only in the sections their binding names: with
            // a mask of 2 they can be read in section 1 and are poison elsewhere. Temporaries
            // bypass this check.
            if (pLoaded && (pLoaded->uSections >> nSection) & 1)
                base = pLoaded->value;
            SFloat4 v;
            for (int i = 0; i < 4; ++i)
                v[i] = s.bNegate ? -base[s.anSwizzle[i]] : base[s.anSwizzle[i]];
            return v;
        }

        static SFloat4 Splat(float f) { return {f, f, f, f}; }

        // The sources are read in full before anything is written, so an instruction such as mul
        // r0,v0.yyyy,r0.xxxx uses the old r0.
        void Execute(SState &state, int nSection, long nSlot) const
        {
            const SOp &op = m_vCode[size_t(nSlot)];
            if (op.nOpcode == kNop)
                return;
            SFloat4 a = {}, b = {}, c = {};
            if (op.nSources > 0)
                a = Read(state, op, op.aSources[0], nSection, nSlot);
            if (op.nSources > 1)
                b = Read(state, op, op.aSources[1], nSection, nSlot);
            if (op.nSources > 2)
                c = Read(state, op, op.aSources[2], nSection, nSlot);
            SFloat4 r = {};
            switch (op.nOpcode)
            {
                case eMov: r = a; break;
                case eAdd:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] + b[i];
                    break;
                case eMul:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] * b[i];
                    break;
                case eMad:
                    for (int i = 0; i < 4; ++i)
                    {
                        // The product has a statement of its own, so multiply and add are not
                        // written as a single expression that could be fused into one rounding.
                        const float fProduct = a[i] * b[i];
                        r[i] = fProduct + c[i];
                    }
                    break;
                case eMin:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] < b[i] ? a[i] : b[i];
                    break;
                case eMax:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] >= b[i] ? a[i] : b[i];
                    break;
                case eSlt:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] < b[i] ? 1.0f : 0.0f;
                    break;
                case eSge:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] >= b[i] ? 1.0f : 0.0f;
                    break;
                // The w components do not take part, and the sum goes to all four components,
                // leaving the write mask to select among them.
                case eDp3: r = Splat(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]); break;
                case eDp4: r = Splat(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]); break;
                // With a = (_, d*d, d*d, _) and b = (_, 1/d, _, 1/d) this gives (1, d, d*d, 1/d).
                case eDst: r = {1.0f, a[1] * b[1], a[2], b[3]}; break;
                case eFrc:
                    for (int i = 0; i < 4; ++i)
                        r[i] = a[i] - std::floor(a[i]);
                    break;
                // The scalar operations use component 0 after the swizzle, so r3.wwww feeds them
                // w. An input of 0 gives infinity here.
                case eRcp: r = Splat(1.0f / a[0]); break;
                case eRsq: r = Splat(1.0f / std::sqrt(std::fabs(a[0]))); break;
                case eExp: r = Splat(std::exp2(a[0])); break;
                case eLog: r = Splat(std::log2(std::fabs(a[0]))); break;
                case eExpp:
                {
                    const float f = std::floor(a[0]);
                    // For 2.5 this is (4, 0.5, about 5.657, 1): the power of the whole part, the
                    // fraction, the full power and 1.
                    r = {std::exp2(f), a[0] - f, std::exp2(a[0]), 1.0f};
                    break;
                }
                case eLogp:
                {
                    const float fLog = std::log2(std::fabs(a[0])), f = std::floor(fLog);
                    // For 10 this is (3, 1.25, about 3.322, 1): the exponent, the mantissa, the
                    // full logarithm and 1.
                    r = {f, std::fabs(a[0]) / std::exp2(f), fLog, 1.0f};
                    break;
                }
                case eLit:
                {
                    // Negative inputs become 0, and so does NaN, because the comparison is false
                    // for it.
                    const float x = a[0] > 0 ? a[0] : 0.0f, y = a[1] > 0 ? a[1] : 0.0f;
                    const float w = a[3] < -128.0f ? -128.0f : a[3] > 128.0f ? 128.0f : a[3];
                    // The power counts only when x is positive: (0.5, 0.5, _, 2) gives (1, 0.5,
                    // 0.25, 1), while x = 0 gives 0 in the third component whatever y is.
                    r = {1.0f, x, x > 0 ? std::pow(y, w) : 0.0f, 1.0f};
                    break;
                }
                case eAmv:
                    // Rounds down, so -0.5 becomes -1 and not 0. An infinite or NaN source makes
                    // later relative reads yield poison.
                    state.nA0 = std::isfinite(a[0]) ? int(std::floor(a[0])) : INT_MIN;
                    state.nAmvSlot = nSlot;
                    // Leaves before the destination code is looked at, because the address
                    // register is the one thing amv writes.
                    return;
                default: return;
            }
            SFloat4 *pDest = nullptr;
            // Codes 16 to 31 name temporaries 0 to 15, and lower codes name output rows.
            if (op.nDestCode >= 16)
                pDest = &state.aTemps[op.nDestCode - 16];
            else
            {
                // The Lite encoding writes oc2 as code 5; Lite programs have no user planes.
                const int nRow = (m_uCodeFlags & 1) && op.nDestCode == 5 ? 7 : op.nDestCode;
                // A code without an output row leaves the pointer null, and the loop below then
                // writes nothing.
                if (nRow < kNativeOutputs)
                    pDest = &state.aOutputs[nRow];
            }
            // Components outside the mask keep their earlier value, which is poison if nothing has
            // written them.
            for (int i = 0; pDest && i < 4; ++i)
                if ((op.uMask >> i) & 1)
                    (*pDest)[i] = r[i];
        }

        std::vector<SOp> m_vCode;
        std::vector<SBinding> m_vBindings;
        // Indexed by slot, in step with m_auSectionKinds: this array says where a section lies in
        // the code and the other says what it is for.
        uint32_t m_auSectionWords[16] = {};
        uint32_t m_auSectionKinds[16] = {};
        uint32_t m_uCodeFlags = 0;
        uint32_t m_uClipWord = 0;
    };
} // namespace xvu_test
