// Names of the model file's enumerations: every row both ways, the valid source and destination blend
// functions, and the answers for names and values outside the tables.
#include <gtest/gtest.h>

#include "MEKUtils.h"

namespace
{
    // One expected row. The values are cast from plain numbers instead of taken from the
    // enumerators, so a renumbered enumerator fails the test rather than changing the expectation
    // along with it.
    template<typename E>
    struct SRow
    {
        E eValue;
        const char *pszName;
    };

    // The order counts as well as the content, since ExpectTable compares row by row. The values
    // run in three groups, 0 to 3, 768 to 776 and 32769 to 32772; 32773 has no row and serves
    // below as a value outside the table.
    const SRow<EMEKBlendFunc> kBlendFuncs[] = {
        {EMEKBlendFunc(0), "ZERO"},
        {EMEKBlendFunc(1), "ONE"},
        {EMEKBlendFunc(2), "BLEND_FACTOR"},
        {EMEKBlendFunc(3), "ONE_MINUS_BLEND_FACTOR"},
        {EMEKBlendFunc(768), "SRC_COLOR"},
        {EMEKBlendFunc(769), "ONE_MINUS_SRC_COLOR"},
        {EMEKBlendFunc(770), "SRC_ALPHA"},
        {EMEKBlendFunc(771), "ONE_MINUS_SRC_ALPHA"},
        {EMEKBlendFunc(772), "DST_ALPHA"},
        {EMEKBlendFunc(773), "ONE_MINUS_DST_ALPHA"},
        {EMEKBlendFunc(774), "DST_COLOR"},
        {EMEKBlendFunc(775), "ONE_MINUS_DST_COLOR"},
        {EMEKBlendFunc(776), "SRC_ALPHA_SATURATE"},
        {EMEKBlendFunc(32769), "CONSTANT_COLOR"},
        {EMEKBlendFunc(32770), "ONE_MINUS_CONSTANT_COLOR"},
        {EMEKBlendFunc(32771), "CONSTANT_ALPHA"},
        {EMEKBlendFunc(32772), "ONE_MINUS_CONSTANT_ALPHA"},
    };
    // 32777 is left out between MAX and SUBTRACT, so these values have a gap inside their range.
    const SRow<EMEKBlendOp> kBlendOps[] = {
        {EMEKBlendOp(32774), "ADD"},
        {EMEKBlendOp(32775), "MIN"},
        {EMEKBlendOp(32776), "MAX"},
        {EMEKBlendOp(32778), "SUBTRACT"},
        {EMEKBlendOp(32779), "REVERSE_SUBTRACT"},
    };
    // The index is the enumeration value, as the types run from 0 to 14 without a gap: entry 9 is
    // "Fixed16_16".
    const char *const kDataTypeNames[] = {"None",         "Float",    "Int",       "UnsignedShort", "RGBA",
                                          "ARGB",         "D3DCOLOR", "UBYTE4",    "DEC3N",         "Fixed16_16",
                                          "UnsignedByte", "Short",    "ShortNorm", "Byte",          "ByteNorm"};
    const SRow<EMEKLight> kLights[] = {{EMEKLight(0), "Point"}, {EMEKLight(1), "Directional"}, {EMEKLight(2), "Spot"}};

    // Both arrays are taken by reference to keep their lengths, so a row added on one side only
    // stops the build at the static_assert. E is deduced from both arguments and has to be the
    // same enumeration.
    template<typename E, size_t N, size_t M>
    void ExpectTable(const MEKUtils::SName<E> (&asTable)[N], const SRow<E> (&asRows)[M])
    {
        static_assert(N == M, "row count");
        for (size_t i = 0; i < N; ++i)
        {
            EXPECT_EQ(asTable[i].eValue, asRows[i].eValue) << i;
            EXPECT_STREQ(asTable[i].sName.text(), asRows[i].pszName) << i;
        }
    }
}

TEST(MEKUtils, tables_hold_every_row_in_order)
{
    ExpectTable(MEKUtils::c_pBlendFuncNames, kBlendFuncs);
    ExpectTable(MEKUtils::c_pBlendOpNames, kBlendOps);
    ExpectTable(MEKUtils::c_pLightTypeNames, kLights);
    // Row i must hold value i, so a type inserted in the middle shifts the later rows and fails
    // here.
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(MEKUtils::c_pDataTypeNames[i].eValue, EYOLTDataType(i));
        EXPECT_STREQ(MEKUtils::c_pDataTypeNames[i].sName.text(), kDataTypeNames[i]);
    }
    EXPECT_EQ(MEKUtils::GetNumberOfBlendFuncs(), 17);
    EXPECT_EQ(MEKUtils::GetNumberOfValidSrcBlendFuncs(), 15);
    EXPECT_EQ(MEKUtils::GetNumberOfValidDestBlendFuncs(), 14);
    EXPECT_EQ(MEKUtils::GetNumberOfBlendOps(), 5);
    EXPECT_EQ(MEKUtils::GetNumberOfDataTypes(), 15);
    EXPECT_EQ(MEKUtils::GetNumberOfLightTypes(), 3);
}

// Both directions are needed. ZERO, ADD, None and Point are also the answers of a failed name
// lookup, so for these rows the first check alone cannot tell a hit from a miss; the second can,
// because a value without a row gives empty text.
TEST(MEKUtils, every_row_converts_both_ways)
{
    for (const auto &r : kBlendFuncs)
    {
        EXPECT_EQ(MEKUtils::GetEnumFromStringBlendFunc(r.pszName), r.eValue) << r.pszName;
        EXPECT_STREQ(MEKUtils::GetStringFromEnumBlendFunc(r.eValue).text(), r.pszName);
    }
    for (const auto &r : kBlendOps)
    {
        EXPECT_EQ(MEKUtils::GetEnumFromStringBlendOp(r.pszName), r.eValue) << r.pszName;
        EXPECT_STREQ(MEKUtils::GetStringFromEnumBlendOp(r.eValue).text(), r.pszName);
    }
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(MEKUtils::GetEnumFromStringDataType(kDataTypeNames[i]), EYOLTDataType(i));
        EXPECT_STREQ(MEKUtils::GetStringFromEnumDataType(EYOLTDataType(i)).text(), kDataTypeNames[i]);
    }
    for (const auto &r : kLights)
    {
        EXPECT_EQ(MEKUtils::GetEnumFromStringLightType(r.pszName), r.eValue) << r.pszName;
        EXPECT_STREQ(MEKUtils::GetStringFromEnumLightType(r.eValue).text(), r.pszName);
    }
}

TEST(MEKUtils, names_and_values_outside_the_tables)
{
    // Names compare whole and case-sensitively; failed lookups give ZERO, ADD, None and Point.
    EXPECT_EQ(MEKUtils::GetEnumFromStringBlendFunc("src_alpha"), EMEKBlendFuncZero);
    // A trailing space is enough to miss: the name is not trimmed before it is compared.
    EXPECT_EQ(MEKUtils::GetEnumFromStringBlendFunc("SRC_ALPHA "), EMEKBlendFuncZero);
    EXPECT_EQ(MEKUtils::GetEnumFromStringBlendOp(""), EMEKBlendOpAdd);
    EXPECT_EQ(MEKUtils::GetEnumFromStringBlendOp("MINUS"), EMEKBlendOpAdd);
    EXPECT_EQ(MEKUtils::GetEnumFromStringDataType("float"), EYOLTDataTypeNone);
    EXPECT_EQ(MEKUtils::GetEnumFromStringLightType("Spotlight"), EMEKLightPoint);
    // Values without a row give the empty text.
    EXPECT_STREQ(MEKUtils::GetStringFromEnumBlendFunc(EMEKBlendFunc(32773)).text(), "");
    // 32777 lies between the values of MAX and SUBTRACT, so a check of the lowest and highest
    // value would not catch it. The other values tried here lie one past the end of a run: 32773,
    // 15 and 3.
    EXPECT_STREQ(MEKUtils::GetStringFromEnumBlendOp(EMEKBlendOp(32777)).text(), "");
    EXPECT_STREQ(MEKUtils::GetStringFromEnumDataType(EYOLTDataType(15)).text(), "");
    EXPECT_STREQ(MEKUtils::GetStringFromEnumLightType(EMEKLight(3)).text(), "");
    EXPECT_STREQ(MEKUtils::GetStringFromEnumDataType(EYOLTDataTypeFixed16_16).text(), "Fixed16_16");
}

TEST(MEKUtils, valid_source_and_destination_blend_functions)
{
    // SRC_COLOR is refused as a source but allowed as a destination, and SRC_ALPHA_SATURATE is
    // refused as a destination, so the two checks need separate lists.
    EXPECT_FALSE(MEKUtils::IsValidSrcBlendFunc(EMEKBlendFuncSrcColor));
    EXPECT_TRUE(MEKUtils::IsValidDestBlendFunc(EMEKBlendFuncSrcColor));
    EXPECT_FALSE(MEKUtils::IsValidDestBlendFunc(EMEKBlendFuncSrcAlphaSaturate));
    // Source: all but SRC_COLOR and ONE_MINUS_SRC_COLOR; destination: all but DST_COLOR,
    // ONE_MINUS_DST_COLOR and SRC_ALPHA_SATURATE; nothing outside the table.
    int nSrc = 0, nDest = 0;
    for (const auto &r : kBlendFuncs)
    {
        const bool bSrc = r.eValue != 768 && r.eValue != 769;
        const bool bDest = r.eValue != 774 && r.eValue != 775 && r.eValue != 776;
        EXPECT_EQ(MEKUtils::IsValidSrcBlendFunc(r.eValue), bSrc) << r.pszName;
        EXPECT_EQ(MEKUtils::IsValidDestBlendFunc(r.eValue), bDest) << r.pszName;
        // A bool adds 0 or 1, so the sums count the accepted rows: 17 - 2 = 15 sources and 17 - 3
        // = 14 destinations, the same numbers that the count functions return in the table test.
        nSrc += bSrc;
        nDest += bDest;
    }
    EXPECT_EQ(nSrc, 15);
    EXPECT_EQ(nDest, 14);
    EXPECT_FALSE(MEKUtils::IsValidSrcBlendFunc(EMEKBlendFunc(32773)));
    EXPECT_FALSE(MEKUtils::IsValidDestBlendFunc(EMEKBlendFunc(32773)));
    // Both lists follow the order of the name table.
    EXPECT_EQ(MEKUtils::c_pValidSrcBlendFuncs[4], EMEKBlendFuncSrcAlpha);
    EXPECT_EQ(MEKUtils::c_pValidDestBlendFuncs[4], EMEKBlendFuncSrcColor);
}
