// Test oracle: an evaluator of the vertex-program language with a small reader of its own. It reads
// the program text (declarations, direct bindings, literals, swizzles, masks, relative addressing)
// and runs the instructions in double precision with the language's meaning, so that it shares no
// code with the compiler. Bindings take their values by type, index and sub-index.
#pragma once

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "XvuBindingValues.h"

namespace xvu_test
{
    using SDouble4 = std::array<double, 4>;

    // One result binding the program writes: its value and the components written.
    struct SSourceOutput
    {
        // The three numbers form the key of the binding. OutputSlot treats two outputs as the same
        // one when all three match.
        int nType = 0, nIndex = 0, nSubIndex = 0;
        // After a run, components whose bit is clear in uWritten hold NaN, not the zeros set here,
        // because Run refills the value before it executes anything.
        SDouble4 value = {};
        // Bit k stands for component k, so x is 1, y is 2, z is 4 and w is 8. Writes to .x and
        // then .w leave 0x9.
        unsigned uWritten = 0;
    };

    // Parse cuts the token list at semicolons and gives one statement at a time to Statement,
    // which fills the name table, the entities, the output slots and the instruction list. Run
    // then plays that list against a fresh SRun, so one parsed program can be run for many seeds
    // and inputs. Parse adds to the members without clearing them, so use one object per program
    // and call Run after Parse has succeeded.
    class CSourceProgram
    {
    public:
        // Reads the program; false with the reason and the statement when it uses something the
        // reader does not know.
        bool Parse(const std::string &sText, std::string *psError)
        {
            // Tokens left after the last semicolon are not handed to Statement, which is what lets
            // a program close with END and no semicolon.
            std::vector<std::string> vTokens = Tokenise(sText);
            std::vector<std::string> vStatement;
            for (const std::string &sToken : vTokens)
            {
                if (sToken != ";")
                {
                    vStatement.push_back(sToken);
                    continue;
                }
                if (!Statement(vStatement))
                {
                    // The statement is rebuilt from its tokens with a space after each one, so the
                    // message shows the reader's view of the text without its comments or original
                    // spacing.
                    std::string sText;
                    for (const std::string &s : vStatement)
                        sText += s + " ";
                    *psError = m_sError + " in: " + sText;
                    return false;
                }
                vStatement.clear();
            }
            return true;
        }

        bool PositionInvariant() const { return m_bInvariant; }
        bool UserClipping() const { return m_bUserClipping; }
        // The match is on the exact mnemonic token and looks at instructions alone; declarations
        // and options are not in m_vCode.
        bool Uses(const std::string &sMnemonic) const
        {
            for (const SInstruction &i : m_vCode)
                if (i.sMnemonic == sMnemonic)
                    return true;
            return false;
        }

        // Returns one entry per output slot, in the order in which the program first mentions
        // them. An output that is declared but not written is still in the list, with uWritten at
        // 0, so callers should test the mask before they compare values.
        std::vector<SSourceOutput> Run(uint64_t uSeed, int nInput) const
        {
            SRun run;
            run.uSeed = uSeed;
            run.nInput = nInput;
            // Temporaries start as NaN rather than zero, so arithmetic on a register that was not
            // written first gives NaN and not a plausible number.
            run.vTemps.assign(m_nTemps, Splat(kUndefined));
            run.vOutputs.resize(m_vOutputKeys.size());
            for (size_t i = 0; i < m_vOutputKeys.size(); ++i)
            {
                // Copies the key with an empty write mask. The value is then replaced with NaN,
                // for the same reason as the temporaries.
                run.vOutputs[i] = m_vOutputKeys[i];
                run.vOutputs[i].value = Splat(kUndefined);
            }
            // This relies on Statement having reserved the position slot when it read the option.
            // Otherwise OutputSlotConst would give -1 and the index would be out of range.
            if (m_bInvariant)
            {
                // The compiler writes the position: the MVP rows applied to vertex.position.
                SSourceOutput &position = run.vOutputs[OutputSlotConst(eEvalOutputPosition, 0, 0)];
                for (int r = 0; r < 4; ++r)
                {
                    // Component r is the dot product of matrix row r and the vertex position, the
                    // same sum that four DP4 instructions would give. It is summed in double from
                    // the same BindingValue inputs that operands read.
                    double fSum = 0;
                    for (int c = 0; c < 4; ++c)
                        fSum += double(BindingValue(uSeed, nInput, eEvalMVPRow0 + r, 0, 0, c)) *
                                double(BindingValue(uSeed, nInput, eEvalVertexPosition, 0, 0, c));
                    position.value[r] = fSum;
                }
                position.uWritten = 0xF;
            }
            for (const SInstruction &instruction : m_vCode)
                Execute(instruction, run);
            return run.vOutputs;
        }

    private:
        // Marks a value the language leaves undefined. NaN compares unequal to itself, so a check
        // for it needs isnan and not ==.
        static constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

        // One four-component source value: either a literal held here, or a binding key that
        // ItemValue looks up during a run. bLiteral decides which of the two groups of fields
        // counts.
        struct SItem
        {
            bool bLiteral = false;
            double afLiteral[4] = {};
            int nType = 0, nIndex = 0, nSubIndex = 0;
        };
        enum EKind
        {
            eAttrib,
            eParam,
            eTemp,
            eAddress,
            eOutput
        };
        // What a name or an inline operand refers to. Operands keep an index into m_vEntities
        // instead of a pointer, since the vector may move its elements as it grows.
        struct SEntity
        {
            EKind eKind = eTemp;
            std::vector<SItem> vItems; // an attribute's binding, a parameter's elements
            int nSlot = 0;             // a temporary's or an output's slot
        };
        // Serves for sources and destinations alike. On a source the components are a swizzle, on
        // a destination they are a write mask.
        struct SOperand
        {
            // Index into m_vEntities. The -1 must not reach Read or Execute, which use it as an
            // index without a test.
            int nEntity = -1;
            bool bRelative = false;
            int nElement = 0; // the element, or the offset added to the address register
            bool bNegate = false;
            // The number of letters after the dot. 0 means no suffix: a source is then read in its
            // natural order and a destination has all four components written.
            int nComponents = 0;
            int anComponents[4] = {0, 1, 2, 3};
        };
        struct SInstruction
        {
            std::string sMnemonic;
            SOperand destination;
            std::vector<SOperand> vSources;
            // The number is the position of the selector in the instruction. For example x, -y, 0,
            // -1 is stored as 0, 8, 4, 6.
            int anSelectors[4] = {}; // SWZ: 0-3 components, 4 zero, 5 one, 6 minus one, 7-10 negated components
        };
        // All the state that changes during a run. Keeping it apart from the program lets Run be
        // const and start clean at each call.
        struct SRun
        {
            uint64_t uSeed = 0;
            int nInput = 0;
            std::vector<SDouble4> vTemps;
            std::vector<SSourceOutput> vOutputs;
            // The address register. INT_MIN means that it was not loaded, or was loaded from a
            // value that is not finite; Read then gives undefined for relative operands.
            int nA0 = INT_MIN;
        };

        // A cursor over one statement's tokens.
        struct SCursor
        {
            // Holds a reference, so the statement's tokens must outlive the cursor and stay
            // unchanged while it is in use. Operand also keeps a reference that came from Peek.
            const std::vector<std::string> &v;
            size_t i = 0;
            bool End() const { return i >= v.size(); }
            // Past the end this gives an empty string, so the reader can look one or two tokens
            // ahead without testing the length first.
            const std::string &Peek(size_t n = 0) const
            {
                static const std::string sNone;
                return i + n < v.size() ? v[i + n] : sNone;
            }
            // Moves on only when the token matches. A failed Take leaves the cursor where it was,
            // so optional parts can be tried one after another.
            bool Take(const std::string &s)
            {
                if (Peek() != s)
                    return false;
                ++i;
                return true;
            }
            std::string Next() { return i < v.size() ? v[i++] : std::string(); }
        };

        static SDouble4 Splat(double f) { return {f, f, f, f}; }

        static std::vector<std::string> Tokenise(const std::string &sText)
        {
            std::vector<std::string> v;
            // The header is ten characters long and is skipped as a whole; otherwise it would be
            // split into tokens and become part of the first statement.
            size_t i = sText.compare(0, 10, "!!TSLvp1.0") == 0 ? 10 : 0;
            while (i < sText.size())
            {
                const char c = sText[i];
                if (isspace(static_cast<unsigned char>(c)))
                    ++i;
                else if (c == '#')
                    while (i < sText.size() && sText[i] != '\n')
                        ++i;
                else if (isalpha(static_cast<unsigned char>(c)) || c == '_')
                {
                    const size_t n = i;
                    // Letters, digits and underscores stay together, so a name such as R0 is one
                    // token, while vertex.position becomes three: the two words and the dot.
                    while (i < sText.size() && (isalnum(static_cast<unsigned char>(sText[i])) || sText[i] == '_'))
                        ++i;
                    v.push_back(sText.substr(n, i - n));
                }
                else if (isdigit(static_cast<unsigned char>(c)))
                {
                    const size_t n = i;
                    while (i < sText.size() && isdigit(static_cast<unsigned char>(sText[i])))
                        ++i;
                    // A dot belongs to the number unless a second dot follows. So 1.5 is one
                    // token, while 0..3 gives 0, then .. and then 3, as Range needs.
                    if (i + 1 < sText.size() && sText[i] == '.' && sText[i + 1] != '.')
                        for (++i; i < sText.size() && isdigit(static_cast<unsigned char>(sText[i]));)
                            ++i;
                    v.push_back(sText.substr(n, i - n));
                }
                else if (c == '.' && i + 1 < sText.size() && sText[i + 1] == '.')
                {
                    // The range mark has to be one token, because Range asks for it with a single
                    // Take.
                    v.push_back("..");
                    i += 2;
                }
                else
                    v.push_back(std::string(1, sText[i++]));
            }
            // Signs, brackets, commas and semicolons come out as tokens of one character. A minus
            // is therefore separate from its number or name, and the callers of Take("-") depend
            // on that.
            return v;
        }

        // Looking at the first character is enough, since Tokenise starts a token with a digit
        // only when it reads a number.
        static bool IsNumber(const std::string &s) { return !s.empty() && isdigit(static_cast<unsigned char>(s[0])); }

        // Tells a swizzle or mask from the other words that can follow a dot. One to four letters
        // from xyzw pass, in any order and with repeats.
        static bool IsComponents(const std::string &s)
        {
            return !s.empty() && s.size() <= 4 && s.find_first_not_of("xyzw") == std::string::npos;
        }

        // Returns false so that a caller can record the reason and leave in one statement. Parse
        // adds the text of the statement.
        bool Fail(const std::string &sWhy)
        {
            m_sError = sWhy;
            return false;
        }

        // The index is mandatory here. Where the language lets it be left out, callers look for
        // the bracket first and keep their default of 0.
        bool Index(SCursor &c, int *pnValue)
        {
            if (!c.Take("[") || !IsNumber(c.Peek()))
                return Fail("expected an index");
            *pnValue = atoi(c.Next().c_str());
            return c.Take("]") ? true : Fail("expected ]");
        }

        // [a] or [a..b].
        bool Range(SCursor &c, int *pnFirst, int *pnLast)
        {
            if (!c.Take("[") || !IsNumber(c.Peek()))
                return Fail("expected an index");
            *pnFirst = *pnLast = atoi(c.Next().c_str());
            if (c.Take(".."))
                *pnLast = atoi(c.Next().c_str());
            return c.Take("]") ? true : Fail("expected ]");
        }

        // .front or .back, when present: 1 for back.
        static int Face(SCursor &c)
        {
            if (c.Peek() == "." && (c.Peek(1) == "front" || c.Peek(1) == "back"))
            {
                // Steps over the dot and the word together, so the word just read is at i - 1.
                // When neither word follows, nothing is consumed and the front face is assumed.
                c.i += 2;
                return c.v[c.i - 1] == "back" ? 1 : 0;
            }
            return 0;
        }

        bool Literal(SCursor &c, std::vector<SItem> &vItems)
        {
            SItem item;
            item.bLiteral = true;
            // Reads one optional sign and a number. It returns a plain false, and the caller
            // chooses the error text.
            auto number = [&](double *pf)
            {
                const bool bMinus = c.Take("-");
                c.Take("+");
                if (!IsNumber(c.Peek()))
                    return false;
                *pf = atof(c.Next().c_str()) * (bMinus ? -1 : 1);
                return true;
            };
            if (c.Take("{"))
            {
                // Takes one to four numbers and stops at the first one without a comma after it. A
                // fifth number is then caught by the test for the closing brace.
                for (int n = 0; n < 4; ++n)
                {
                    if (!number(&item.afLiteral[n]))
                        return Fail("expected a number");
                    if (!c.Take(","))
                        break;
                }
                if (!c.Take("}"))
                    return Fail("expected }");
            }
            else if (!number(&item.afLiteral[0]))
                return Fail("expected a number");
            vItems.push_back(item);
            return true;
        }

        // vertex., state. and program. bindings and literals; matrices without rows give four.
        bool Binding(SCursor &c, std::vector<SItem> &vItems)
        {
            // The minus matters for declarations such as PARAM c = -2. In an instruction, Operand
            // has already taken the sign and keeps it in bNegate.
            if (c.Peek() == "{" || IsNumber(c.Peek()) || c.Peek() == "-")
                return Literal(c, vItems);
            const std::string sRoot = c.Next();
            if (!c.Take("."))
                return Fail("expected .");
            const std::string sWord = c.Next();
            SItem item;
            int n = 0;
            // Returns true so that a binding can be appended and reported as success in one
            // expression.
            auto push = [&](int nType, int nIndex, int nSubIndex)
            {
                item.nType = nType, item.nIndex = nIndex, item.nSubIndex = nSubIndex;
                vItems.push_back(item);
                return true;
            };
            // Turns a property name into a type number by its place in the list: the first name
            // gets nFirstType, the next one more. With the light list, which starts at 15,
            // position is fourth and gives 18. Reordering a list therefore changes which value is
            // looked up.
            auto property = [&](const std::vector<std::string> &vNames, int nFirstType, int *pnType)
            {
                if (!c.Take("."))
                    return false;
                std::string sName = c.Next();
                // This name is spread over two words, so it is folded into the single entry
                // direction. The word spot with anything else after it matches no entry and fails.
                if (sName == "spot" && c.Take(".") && c.Next() == "direction")
                    sName = "direction";
                for (size_t k = 0; k < vNames.size(); ++k)
                    if (vNames[k] == sName)
                    {
                        *pnType = nFirstType + int(k);
                        return true;
                    }
                return false;
            };
            int nType = 0;
            if (sRoot == "vertex")
            {
                if (sWord == "position")
                    return push(eEvalVertexPosition, 0, 0);
                if (sWord == "normal")
                    return push(4, 0, 0);
                if (sWord == "color")
                {
                    int nSecondary = 0;
                    // The word is looked at before the cursor moves, so a swizzle such as .x is
                    // left in place for Operand.
                    if (c.Peek() == "." && (c.Peek(1) == "primary" || c.Peek(1) == "secondary"))
                        nSecondary = c.Peek(1) == "secondary", c.i += 2;
                    return push(5, nSecondary, 0);
                }
                if (sWord == "texcoord" || sWord == "weight")
                {
                    if (c.Peek() == "[" && !Index(c, &n))
                        return false;
                    return push(sWord == "texcoord" ? 7 : 8, n, 0);
                }
                if (sWord == "attrib")
                    return Index(c, &n) && push(eEvalVertexAttrib, n, 0);
                return Fail("unknown vertex binding");
            }
            if (sRoot == "program" && (sWord == "env" || sWord == "local"))
            {
                int nFirst = 0, nLast = 0;
                if (!Range(c, &nFirst, &nLast))
                    return false;
                // Adds one item for each element, so env[3..5] gives three items with indices 3, 4
                // and 5. In an array they follow whatever the earlier initialisers added.
                for (int k = nFirst; k <= nLast; ++k)
                    push(sWord == "env" ? 61 : 62, k, 0);
                return true;
            }
            if (sRoot != "state")
                return Fail("unknown binding");
            if (sWord == "material")
            {
                const int nBack = Face(c);
                return property({"ambient", "diffuse", "specular", "emission", "shininess"}, 10, &nType)
                           ? push(nType, nBack, 0)
                           : Fail("unknown material property");
            }
            if (sWord == "light" || sWord == "lightprod")
            {
                if (!Index(c, &n))
                    return false;
                // The face sits between the index and the property, so it has to be consumed
                // before property looks for its dot.
                const int nBack = Face(c);
                if (sWord == "lightprod")
                    return property({"ambient", "diffuse", "specular"}, 24, &nType) ? push(nType, n, nBack)
                                                                                    : Fail("unknown light product");
                return property({"ambient", "diffuse", "specular", "position", "attenuation", "direction", "half"}, 15,
                                &nType)
                           ? push(nType, n, 0)
                           : Fail("unknown light property");
            }
            if (sWord == "lightmodel")
            {
                const int nBack = Face(c);
                return property({"ambient", "scenecolor"}, 22, &nType) ? push(nType, nBack, 0)
                                                                       : Fail("unknown light model property");
            }
            if (sWord == "fog")
                return property({"color", "params"}, 29, &nType) ? push(nType, 0, 0) : Fail("unknown fog property");
            if (sWord != "matrix" || !c.Take("."))
                return Fail("unknown state");
            const std::string sMatrix = c.Next();
            // The type of row 0 for each matrix. The other rows are the numbers that follow it, so
            // four consecutive types belong to each entry.
            const std::map<std::string, int> kMatrices = {{"modelview", eEvalModelviewRow0},
                                                          {"projection", 41},
                                                          {"mvp", eEvalMVPRow0},
                                                          {"texture", 49},
                                                          {"program", 57}};
            if (!kMatrices.count(sMatrix))
                return Fail("unknown matrix");
            if (c.Peek() == "[" && !Index(c, &n))
                return false;
            int nModifier = 0;
            if (c.Peek() == "." && (c.Peek(1) == "inverse" || c.Peek(1) == "transpose" || c.Peek(1) == "invtrans"))
            {
                // The modifier becomes the sub-index: 0 for the plain matrix, 1 inverse, 2
                // transpose, 3 inverse transpose.
                nModifier = c.Peek(1) == "inverse" ? 1 : c.Peek(1) == "transpose" ? 2 : 3;
                c.i += 2;
            }
            // Without a row suffix all four rows are added, in order.
            int nFirst = 0, nLast = 3;
            if (c.Peek() == "." && c.Peek(1) == "row")
            {
                c.i += 2;
                if (!Range(c, &nFirst, &nLast))
                    return false;
            }
            // Texture and program matrices carry their unit or number as the index.
            const int nIndex = sMatrix == "texture" || sMatrix == "program" ? n : 0;
            // For example state.matrix.texture[2].transpose.row[1] gives one item with type 50,
            // index 2 and sub-index 2.
            for (int r = nFirst; r <= nLast; ++r)
                push(kMatrices.at(sMatrix) + r, nIndex, nModifier);
            return true;
        }

        // Finds the slot for this key or appends a new one. Several names and inline uses of one
        // result therefore share a slot and collect their writes in one mask. Slots are not
        // removed or reordered, so the numbers stored in entities stay valid.
        int OutputSlot(int nType, int nIndex, int nSubIndex)
        {
            for (size_t i = 0; i < m_vOutputKeys.size(); ++i)
            {
                const SSourceOutput &o = m_vOutputKeys[i];
                if (o.nType == nType && o.nIndex == nIndex && o.nSubIndex == nSubIndex)
                    return int(i);
            }
            SSourceOutput key;
            key.nType = nType, key.nIndex = nIndex, key.nSubIndex = nSubIndex;
            m_vOutputKeys.push_back(key);
            return int(m_vOutputKeys.size() - 1);
        }

        // The lookup for use during a run, when slots may no longer be added. It gives -1 when the
        // program has no such output.
        int OutputSlotConst(int nType, int nIndex, int nSubIndex) const
        {
            for (size_t i = 0; i < m_vOutputKeys.size(); ++i)
                if (m_vOutputKeys[i].nType == nType && m_vOutputKeys[i].nIndex == nIndex &&
                    m_vOutputKeys[i].nSubIndex == nSubIndex)
                    return int(i);
            return -1;
        }

        // result.position, .color[.front|.back][.primary|.secondary], .fogcoord, .texcoord[n].
        bool Result(SCursor &c, SEntity &entity)
        {
            if (!c.Take("result") || !c.Take("."))
                return Fail("expected result.");
            const std::string sWord = c.Next();
            entity.eKind = eOutput;
            int n = 0;
            if (sWord == "position")
                entity.nSlot = OutputSlot(eEvalOutputPosition, 0, 0);
            else if (sWord == "fogcoord")
                entity.nSlot = OutputSlot(eEvalOutputFogcoord, 0, 0);
            else if (sWord == "texcoord")
            {
                if (c.Peek() == "[" && !Index(c, &n))
                    return false;
                entity.nSlot = OutputSlot(eEvalOutputTexcoord, n, 0);
            }
            else if (sWord == "color")
            {
                const int nBack = Face(c);
                int nSecondary = 0;
                if (c.Peek() == "." && (c.Peek(1) == "primary" || c.Peek(1) == "secondary"))
                    nSecondary = c.Peek(1) == "secondary", c.i += 2;
                // The face is the index and primary or secondary is the sub-index, so
                // result.color.back.secondary has the key parts 1 and 1.
                entity.nSlot = OutputSlot(eEvalOutputColor, nBack, nSecondary);
            }
            else
                return Fail("unknown result binding");
            return true;
        }

        int AddEntity(const SEntity &entity)
        {
            m_vEntities.push_back(entity);
            return int(m_vEntities.size() - 1);
        }

        // [-] then a name (with an element or a relative element), a binding, a literal or a result;
        // then components.
        bool Operand(SCursor &c, SOperand &o)
        {
            // The sign comes before the name and applies after the swizzle, when Read fetches the
            // operand.
            o.bNegate = c.Take("-");
            c.Take("+");
            const std::string &sFirst = c.Peek();
            if (sFirst == "result")
            {
                SEntity entity;
                if (!Result(c, entity))
                    return false;
                // An inline result or binding gets an entity without a name, so Read and Execute
                // treat it exactly like a declared one.
                o.nEntity = AddEntity(entity);
            }
            else if (sFirst == "vertex" || sFirst == "state" || sFirst == "program" || sFirst == "{" ||
                     IsNumber(sFirst))
            {
                SEntity entity;
                entity.eKind = sFirst == "vertex" ? eAttrib : eParam;
                if (!Binding(c, entity.vItems))
                    return false;
                o.nEntity = AddEntity(entity);
            }
            else
            {
                const auto it = m_names.find(c.Next());
                if (it == m_names.end())
                    return Fail("undeclared name");
                o.nEntity = it->second;
                if (c.Take("["))
                {
                    // A constant index is stored as it is. Read checks it against the number of
                    // items, so an index past the end gives undefined rather than a parse error.
                    if (IsNumber(c.Peek()))
                        o.nElement = atoi(c.Next().c_str());
                    else
                    {
                        // name[a0.x], name[a0.x + n], name[a0.x - n].
                        if (!m_names.count(c.Next()) || !c.Take(".") || !c.Take("x"))
                            return Fail("expected an address register");
                        o.bRelative = true;
                        const bool bMinus = c.Take("-");
                        // For name[a0.x - 3] the stored offset is -3. Without a sign it stays 0.
                        if (bMinus || c.Take("+"))
                            o.nElement = atoi(c.Next().c_str()) * (bMinus ? -1 : 1);
                    }
                    if (!c.Take("]"))
                        return Fail("expected ]");
                }
            }
            // Both tokens are tested before either is consumed. If the word after the dot is no
            // swizzle it stays, and an instruction then fails on the unexpected text.
            if (c.Peek() == "." && IsComponents(c.Peek(1)))
            {
                const std::string sLetters = c.v[c.i + 1];
                c.i += 2;
                o.nComponents = int(sLetters.size());
                for (size_t k = 0; k < sLetters.size(); ++k)
                    o.anComponents[k] = int(std::string("xyzw").find(sLetters[k]));
            }
            return true;
        }

        bool Statement(const std::vector<std::string> &v)
        {
            SCursor c{v};
            const std::string sFirst = c.Next();
            if (sFirst == "END")
                return true;
            if (sFirst == "OPTION")
            {
                const std::string sName = c.Next();
                // Once set, the flag survives later OPTION statements that name something else.
                m_bInvariant = m_bInvariant || sName == "TSL_position_invariant";
                // The program itself need not mention result.position in this mode, so the slot is
                // reserved here for Run to fill.
                if (m_bInvariant)
                    OutputSlot(eEvalOutputPosition, 0, 0);
                m_bUserClipping = m_bUserClipping || sName == "TSL_user_clipping";
                return true;
            }
            if (sFirst == "TEMP" || sFirst == "ADDRESS")
            {
                do
                {
                    SEntity entity;
                    entity.eKind = sFirst == "TEMP" ? eTemp : eAddress;
                    // The counter gives Run the size of the register array.
                    entity.nSlot = m_nTemps++;
                    m_names[c.Next()] = AddEntity(entity);
                } while (c.Take(","));
                return true;
            }
            if (sFirst == "ALIAS")
            {
                const std::string sName = c.Next();
                c.Take("=");
                const auto it = m_names.find(c.Next());
                if (it == m_names.end())
                    return Fail("undeclared name");
                // The alias shares the entity of the original name, so a write through either name
                // is seen through both.
                m_names[sName] = it->second;
                return true;
            }
            if (sFirst == "ATTRIB" || sFirst == "PARAM" || sFirst == "OUTPUT")
            {
                const std::string sName = c.Next();
                SEntity entity;
                entity.eKind = sFirst == "ATTRIB" ? eAttrib : eParam;
                bool bArray = false;
                if (c.Take("["))
                {
                    bArray = true;
                    // The declared size is skipped. The length of the array is the number of items
                    // its initialiser yields, so one matrix without rows counts as four.
                    while (!c.End() && !c.Take("]"))
                        c.Next();
                }
                if (!c.Take("="))
                    return Fail("expected =");
                if (sFirst == "OUTPUT")
                {
                    // Result replaces the kind set above with eOutput and fills in the slot.
                    if (!Result(c, entity))
                        return false;
                }
                else if (bArray && c.Take("{"))
                {
                    do
                    {
                        if (!Binding(c, entity.vItems))
                            return false;
                    } while (c.Take(","));
                    if (!c.Take("}"))
                        return Fail("expected }");
                }
                else if (!Binding(c, entity.vItems))
                    return false;
                m_names[sName] = AddEntity(entity);
                return true;
            }

            // An instruction: mnemonic, destination, sources (SWZ: a source and four selectors).
            SInstruction instruction;
            instruction.sMnemonic = sFirst;
            if (!Operand(c, instruction.destination))
                return false;
            while (c.Take(","))
            {
                if (instruction.sMnemonic == "SWZ" && !instruction.vSources.empty())
                {
                    // A placeholder source is pushed for each selector, so the list size gives the
                    // selector's number: with just the real source present it is 0, and at the
                    // fourth selector it is 3.
                    int nSelector = int(instruction.vSources.size()) - 1;
                    const bool bMinus = c.Take("-");
                    c.Take("+");
                    const std::string sSelector = c.Next();
                    int &s = instruction.anSelectors[nSelector];
                    // A minus before 0 has no effect, while before 1 it selects 6. For a letter it
                    // adds 7, so -y becomes 8, which Execute turns back into component 1, negated.
                    if (sSelector == "0")
                        s = 4;
                    else if (sSelector == "1")
                        s = bMinus ? 6 : 5;
                    else
                        s = int(std::string("xyzw").find(sSelector)) + (bMinus ? 7 : 0);
                    instruction.vSources.push_back(SOperand());
                    continue;
                }
                SOperand source;
                if (!Operand(c, source))
                    return false;
                instruction.vSources.push_back(source);
            }
            // The placeholders have no entity, so they must go before Execute calls Read on the
            // sources.
            if (instruction.sMnemonic == "SWZ")
                instruction.vSources.resize(1);
            if (!c.End())
                return Fail("unexpected text");
            m_vCode.push_back(instruction);
            return true;
        }

        SDouble4 ItemValue(const SItem &item, const SRun &run) const
        {
            SDouble4 v;
            for (int k = 0; k < 4; ++k)
                v[k] = item.bLiteral
                           ? item.afLiteral[k]
                           : double(BindingValue(run.uSeed, run.nInput, item.nType, item.nIndex, item.nSubIndex, k));
            return v;
        }

        // Fetches the whole value first, then applies the swizzle and the sign. Addresses and
        // outputs used as a source leave the base undefined.
        SDouble4 Read(const SOperand &o, const SRun &run) const
        {
            const SEntity &e = m_vEntities[size_t(o.nEntity)];
            SDouble4 base = Splat(kUndefined);
            if (e.eKind == eTemp)
                base = run.vTemps[size_t(e.nSlot)];
            else if (e.eKind == eAttrib || e.eKind == eParam)
            {
                // An unloaded address register gives element -1, which fails the bounds test
                // below. With the register at 2 and an offset of -1, element 1 is read. Anything
                // outside the array gives undefined instead of reading past it.
                const long nElement = o.bRelative ? (run.nA0 == INT_MIN ? -1 : long(run.nA0) + o.nElement) : o.nElement;
                if (nElement >= 0 && nElement < long(e.vItems.size()))
                    base = ItemValue(e.vItems[size_t(nElement)], run);
            }
            SDouble4 v;
            for (int k = 0; k < 4; ++k)
            {
                // A single letter is repeated over all four components. This is why scalar
                // instructions such as RCP can take their input from component 0, whatever letter
                // was written.
                const int nComponent = o.nComponents == 0   ? k
                                       : o.nComponents == 1 ? o.anComponents[0]
                                                            : o.anComponents[k < o.nComponents ? k : 3];
                v[k] = o.bNegate ? -base[nComponent] : base[nComponent];
            }
            return v;
        }

        void Execute(const SInstruction &in, SRun &run) const
        {
            // All the sources are read before anything is written, so an instruction may use its
            // own destination as a source, as in MOV R0, R0.yxzw.
            std::vector<SDouble4> s;
            for (const SOperand &o : in.vSources)
                s.push_back(Read(o, run));
            const std::string &m = in.sMnemonic;
            // The result starts undefined, so a mnemonic without a branch below writes NaN through
            // its mask.
            SDouble4 r = Splat(kUndefined);
            // Fills r one component at a time; f receives the component number.
            auto each = [&](auto f)
            {
                for (int k = 0; k < 4; ++k)
                    r[k] = f(k);
            };
            if (m == "ARL")
            {
                // Rounds towards minus infinity, so -1.5 loads -2. The early return skips the
                // masked write, because the address is kept in the run and not in a register slot.
                run.nA0 = std::isfinite(s[0][0]) ? int(std::floor(s[0][0])) : INT_MIN;
                return;
            }
            if (m == "MOV")
                r = s[0];
            else if (m == "ADD")
                each([&](int k) { return s[0][k] + s[1][k]; });
            else if (m == "SUB")
                each([&](int k) { return s[0][k] - s[1][k]; });
            else if (m == "MUL")
                each([&](int k) { return s[0][k] * s[1][k]; });
            else if (m == "MAD")
                each([&](int k) { return s[0][k] * s[1][k] + s[2][k]; });
            else if (m == "MIN")
                each([&](int k) { return std::min(s[0][k], s[1][k]); });
            else if (m == "MAX")
                each([&](int k) { return std::max(s[0][k], s[1][k]); });
            else if (m == "SLT")
                each([&](int k) { return s[0][k] < s[1][k] ? 1.0 : 0.0; });
            else if (m == "SGE")
                each([&](int k) { return s[0][k] >= s[1][k] ? 1.0 : 0.0; });
            else if (m == "ABS")
                each([&](int k) { return std::fabs(s[0][k]); });
            else if (m == "FLR")
                each([&](int k) { return std::floor(s[0][k]); });
            else if (m == "FRC")
                each([&](int k) { return s[0][k] - std::floor(s[0][k]); });
            else if (m == "DP3")
                r = Splat(s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2]);
            else if (m == "DP4")
                r = Splat(s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2] + s[0][3] * s[1][3]);
            else if (m == "DPH")
                r = Splat(s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2] + s[1][3]);
            else if (m == "XPD")
                r = {s[0][1] * s[1][2] - s[0][2] * s[1][1], s[0][2] * s[1][0] - s[0][0] * s[1][2],
                     s[0][0] * s[1][1] - s[0][1] * s[1][0], kUndefined};
            else if (m == "DST")
                r = {1.0, s[0][1] * s[1][1], s[0][2], s[1][3]};
            else if (m == "RCP")
                r = Splat(1.0 / s[0][0]);
            else if (m == "RSQ")
                r = Splat(1.0 / std::sqrt(std::fabs(s[0][0])));
            else if (m == "EX2")
                r = Splat(std::exp2(s[0][0]));
            else if (m == "LG2")
                r = Splat(std::log2(std::fabs(s[0][0])));
            else if (m == "POW")
                r = Splat(std::pow(s[0][0], s[1][0]));
            else if (m == "EXP")
            {
                // An input of 2.5 gives 4, 0.5, about 5.657 and 1: the power of the whole part,
                // the fraction, the full power and a constant.
                const double f = std::floor(s[0][0]);
                r = {std::exp2(f), s[0][0] - f, std::exp2(s[0][0]), 1.0};
            }
            else if (m == "LOG")
            {
                // An input of 10 has a logarithm of about 3.32, so the result is 3, 10 / 8 = 1.25,
                // 3.32 and 1. The sign of the input is dropped first.
                const double fLog = std::log2(std::fabs(s[0][0])), f = std::floor(fLog);
                r = {f, std::fabs(s[0][0]) / std::exp2(f), fLog, 1.0};
            }
            else if (m == "LIT")
            {
                const double x = std::max(s[0][0], 0.0), y = std::max(s[0][1], 0.0);
                // The exponent is held to the range from -128 to 128 before pow sees it.
                const double w = std::min(std::max(s[0][3], -128.0), 128.0);
                // With x 0.5, y 2 and w 3 the result is 1, 0.5, 8, 1. When x is not above zero the
                // third component is 0, whatever y and w are.
                r = {1.0, x, x > 0 ? std::pow(y, w) : 0.0, 1.0};
            }
            else if (m == "SWZ")
                each(
                    [&](int k)
                    {
                        const int n = in.anSelectors[k];
                        // The source was already swizzled and negated by Read, so a negated
                        // selector on a negated source gives the original sign back.
                        return n <= 3 ? s[0][n] : n == 4 ? 0.0 : n == 5 ? 1.0 : n == 6 ? -1.0 : -s[0][n - 7];
                    });

            // The write, through the mask.
            const SOperand &d = in.destination;
            const SEntity &e = m_vEntities[size_t(d.nEntity)];
            // No suffix means all four bits. Otherwise each letter sets its own bit, so .xz gives
            // 1 | 4 = 5.
            unsigned uMask = d.nComponents == 0 ? 0xF : 0;
            for (int k = 0; k < d.nComponents; ++k)
                uMask |= 1u << d.anComponents[k];
            SDouble4 *pTarget = e.eKind == eTemp ? &run.vTemps[size_t(e.nSlot)] : &run.vOutputs[size_t(e.nSlot)].value;
            // Components outside the mask keep what earlier instructions left there.
            for (int k = 0; k < 4; ++k)
                if (uMask & (1u << k))
                    (*pTarget)[k] = r[k];
            // The mask is added to the earlier ones, so an output built up by several instructions
            // ends with the union of their components.
            if (e.eKind == eOutput)
                run.vOutputs[size_t(e.nSlot)].uWritten |= uMask;
        }

        // Maps a name to an index in m_vEntities. Several names can hold the same index through
        // ALIAS.
        std::map<std::string, int> m_names;
        std::vector<SEntity> m_vEntities;
        // The position in this list is the slot number, and Run returns its results in the same
        // order.
        std::vector<SSourceOutput> m_vOutputKeys;
        std::vector<SInstruction> m_vCode;
        int m_nTemps = 0;
        bool m_bInvariant = false;
        bool m_bUserClipping = false;
        std::string m_sError;
    };
} // namespace xvu_test
