// The older 3ds Max exporter's texture export: the bitmap textures of the material table's standard
// materials, each resampled to a square power-of-two side, written as byte arrays into an include
// file beside the header (the HTX file) or as 24-bit BMP files.
#include <strings.h>

#include "HeaderExporter.h"
#include "TextureSize.h"
#include "YOLPluginOutputFile.h"
#include "YOLWin32Crt.h"
#include "max/Bitmap.h"

namespace
{
    // The eleven map slots' names in the HTX file.
    const char *const kSlotNames[] = {"Ambient",      "Diffuse",          "Specular",  "Shininess",
                                      "ShinStrenght", "SelfIllumination", "Opacity",   "FilterColor",
                                      "Bump",         "Reflection",       "Refraction"};
    // Index of "Opacity" in kSlotNames; InvertFlag relies on the two staying in step.
    const int kOpacitySlot = 6;

    // Records of texture references: one fewer than the texture table's 1024.
    const size_t kMaxTextureRecords = 1023;
    // Pixels per line of a bitmap array.
    const int kPixelsPerLine = 65;

    // The 14-byte file header plus the 40-byte info header, and so also the offset at which the
    // pixels start.
    const size_t kBmpHeaderBytes = 54;
    const size_t kBmpInfoBytes = 40;

    // n as nBytes little-endian bytes at p (the plug-in links no library of the system).
    void StoreLE(unsigned char *p, uint32_t n, int nBytes)
    {
        // The low byte goes first whatever the host's byte order: 54 in four bytes becomes 36 00
        // 00 00 in hex.
        for (int i = 0; i < nBytes; ++i)
            p[i] = static_cast<unsigned char>(n >> (8 * i));
    }

    const char *MapName(BitmapTex *p)
    {
        const TCHAR *psz = p ? p->GetMapName() : nullptr;
        return psz ? psz : "";
    }

    // A bitmap at its texture side: the bitmap itself when it is square at that side, else a resized
    // copy that the object owns.
    class CSquareBitmap
    {
    public:
        CSquareBitmap(Bitmap *pSource, int nSide) : m_pBitmap(pSource)
        {
            // A matching source is only borrowed: m_pOwned stays null, and the destructor leaves
            // the bitmap to its owner.
            if (pSource->Width() == nSide && pSource->Height() == nSide)
                return;
            BitmapInfo bi;
            bi.SetWidth(WORD(nSide));
            bi.SetHeight(WORD(nSide));
            bi.SetAspect(1.0f);
            bi.SetGamma(1.0f);
            bi.SetType(BMM_TRUE_64);
            m_pOwned = TheManager->Create(&bi);
            if (m_pOwned)
                m_pOwned->CopyImage(pSource, COPY_IMAGE_RESIZE_HI_QUALITY, BMM_Color_64(), &bi);
            // If Create fails, m_pOwned is null and so m_pBitmap becomes null too, which is how
            // Get reports the failure.
            m_pBitmap = m_pOwned;
        }
        ~CSquareBitmap()
        {
            if (m_pOwned)
                m_pOwned->DeleteThis();
        }
        CSquareBitmap(const CSquareBitmap &) = delete;
        CSquareBitmap &operator=(const CSquareBitmap &) = delete;
        // Null when the copy could not be made.
        const Bitmap *Get() const { return m_pBitmap; }

    private:
        Bitmap *m_pBitmap;
        Bitmap *m_pOwned = nullptr;
    };

    // Row y of a bitmap as blue, green, red bytes (the high byte of each channel, inverted on request).
    void RowBytes(const Bitmap &b, int y, bool bInvert, std::vector<BMM_Color_64> &vRow, std::vector<unsigned char> &v)
    {
        const int nWidth = b.Width();
        // GetPixels fills nWidth entries, so the row must have that size before the call. Callers
        // pass the same two vectors for each row, which reuses their memory.
        vRow.assign(size_t(nWidth), BMM_Color_64());
        b.GetPixels(0, y, nWidth, vRow.data());
        v.resize(3 * size_t(nWidth));
        // XOR with 0xFF turns a byte b into 255 - b, so 0x30 becomes 0xCF; XOR with 0 leaves it
        // unchanged.
        const unsigned char nXor = bInvert ? 0xFF : 0x00;
        for (size_t x = 0; x < vRow.size(); ++x)
        {
            // Channels are 16 bits wide and the shift truncates: 0x80FF gives 0x80. Blue first is
            // the order a 24-bit BMP stores, and the HTX arrays share it.
            v[3 * x] = static_cast<unsigned char>((vRow[x].b >> 8) ^ nXor);
            v[3 * x + 1] = static_cast<unsigned char>((vRow[x].g >> 8) ^ nXor);
            v[3 * x + 2] = static_cast<unsigned char>((vRow[x].r >> 8) ^ nXor);
        }
    }
} // namespace

namespace yolexp
{
    // Fills the table that both writers and IsRepeatedTexture read, so it has to run before them.
    // Record i stands for material i, a match the HTX comments depend on when they print the
    // material number.
    void HeaderExporter::CollectTextureRefs()
    {
        m_vTextureRefs.clear();
        for (int i = 0; i < m_Materials.Count() && size_t(i) < kMaxTextureRecords; ++i)
        {
            Mtl *pMaterial = m_Materials.Material(i);
            // Ending the loop, rather than skipping the material, keeps record and material
            // numbers equal; later materials get no records.
            if (!IsStandardMaterial(pMaterial))
                return;
            StdMat *pStd = static_cast<StdMat *>(pMaterial);
            STextureRecord r;
            for (int j = 0; j < kTextureSlots; ++j)
            {
                Texmap *pMap = pStd->GetSubTexmap(j);
                // The order of the tests matters: the cast is valid only once the class ID
                // matches. Requiring a bitmap here is what lets the writers use GetBitmap(0)
                // without a null check.
                if (pMap && pStd->MapEnabled(j) && pMap->ClassID() == Class_ID(BMTEX_CLASS_ID, 0) &&
                    static_cast<BitmapTex *>(pMap)->GetBitmap(0))
                    r.apMaps[j] = static_cast<BitmapTex *>(pMap);
            }
            m_vTextureRefs.push_back(r);
        }
    }

    // Tells whether an earlier reference, by record and then by slot, has the same map name apart
    // from letter case, so the first one is the one written. The HTX count, arrays and table must
    // apply this same test, or the table would name arrays that were not defined.
    bool HeaderExporter::IsRepeatedTexture(int i, int j) const
    {
        const char *pszName = MapName(m_vTextureRefs[size_t(i)].apMaps[j]);
        // Maps without a name cannot be matched, so each counts as a separate texture.
        if (!*pszName)
            return false;
        // Earlier records are searched in full, record i only below slot j: for i = 2, j = 1 that
        // is records 0 and 1 and slot 0 of record 2.
        for (int a = 0; a <= i; ++a)
            for (int b = 0; b < (a < i ? kTextureSlots : j); ++b)
            {
                BitmapTex *p = m_vTextureRefs[size_t(a)].apMaps[b];
                if (p && strcasecmp(MapName(p), pszName) == 0)
                    return true;
            }
        return false;
    }

    bool HeaderExporter::InvertFlag(BitmapTex *pMap, int nSlot) const
    {
        TextureOutput *pOut = pMap->GetTexout();
        const bool bInvert = pOut && pOut->GetInvert();
        // For opacity the option toggles the map's own setting, so the two together cancel out and
        // the pixels stay as they are.
        return nSlot == kOpacitySlot ? bInvert != m_Options.bInvertOpacity : bInvert;
    }

    int HeaderExporter::WriteBitmapData(FILE *pFile, Bitmap *pBitmap, bool bInvert)
    {
        const int nSide =
            TextureSide(pBitmap->Width(), pBitmap->Height(), m_Options.bShrink, int(m_Options.nMaxTextureSize));
        const CSquareBitmap square(pBitmap, nSide);
        fputs(" \t", pFile);
        if (!square.Get())
            return nSide;
        std::vector<BMM_Color_64> vRow;
        std::vector<unsigned char> vBytes;
        int nWritten = 0;
        for (int y = nSide - 1; y >= 0; --y)
        {
            RowBytes(*square.Get(), y, bInvert, vRow, vBytes);
            for (int x = 0; x < nSide; ++x)
            {
                fprintf(pFile, "0x%02x,0x%02x,0x%02x, ", vBytes[3 * size_t(x)], vBytes[3 * size_t(x) + 1],
                        vBytes[3 * size_t(x) + 2]);
                // The count runs on across rows, so line breaks do not mark rows: at a side of 64
                // the first break follows the first pixel of the second row.
                if (++nWritten % kPixelsPerLine == 0)
                    fputs("\n \t", pFile);
            }
        }
        return nSide;
    }

    // True means the file was opened, not that it is complete: a cancelled export also returns
    // true. False means there was nothing to write or opening failed, the latter noted in
    // m_vWriteFailures. Committing output is left to the caller.
    bool HeaderExporter::TextureHeaderWriter(const std::string &sOutput, CPluginOutputFile &output)
    {
        int nCount = 0;
        for (size_t i = 0; i < m_vTextureRefs.size(); ++i)
            for (int j = 0; j < kTextureSlots; ++j)
                if (m_vTextureRefs[i].apMaps[j] && !IsRepeatedTexture(int(i), j))
                    ++nCount;
        // Leaving before Open means a scene without textures creates no file. It also guarantees
        // that m_vTextureRefs is not empty where fStep divides by its size.
        if (nCount == 0)
            return false;
        if (!output.Open(sOutput + "tx", true))
        {
            m_vWriteFailures.push_back(output.Failure());
            return false;
        }
        FILE *pFile = output.File();
        const char *T = m_sIdTag.c_str();
        const std::tm t = yolwin32::CrtLocalTime();
        const TCHAR *pszScene = m_pInterface->GetCurFilePath();
        fputs("/**********************************************************\n", pFile);
        fputs(" * TEXTURE BITMAPS \n", pFile);
        fputs(" * \n", pFile);
        fputs(" * This file has been created with the Corvane Exporter v2.0\n", pFile);
        fputs(" * 3DStudio MAX R2  plug-in\n *\n", pFile);
        fprintf(pFile, " * Date: %d.%d.%d   Time: %02d:%02d\n", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                t.tm_min);
        fprintf(pFile, " * Original File: %s \n", CommentText(pszScene ? pszScene : "").c_str());
        fputs(" *\n", pFile);
        fputs(" **********************************************************/\n\n", pFile);
        fputs("#define\tSTRUCT_TEXTURES_DEFINED\n\n", pFile);
        fprintf(pFile,
                "typedef struct {\n\tchar *sTextureFileName;\n\tint nWidth;\n\tint nHeight;\n\tunsigned char "
                "*pBitmapData;\n} Struct_Texture%s;\n\n",
                T);
        fputs("/**********************************************************\n", pFile);
        fputs(" * DEFINITIONS\n", pFile);
        fputs(" **********************************************************/\n\n", pFile);
        fprintf(pFile, "#define\tNUM_TEXTURES%s\t%d\n\n", T, nCount);
        fputs("\n\n/**********************************************************\n", pFile);
        fputs(" * TEXTURES DATA \n", pFile);
        fputs(" **********************************************************/\n", pFile);

        StartProgress("Textures Export...");
        const float fStep = 100.0f / float(kTextureSlots * m_vTextureRefs.size());
        float fProgress = 0.0f;
        // Sides start at 0 and are set only for the textures written, the same ones the table
        // below reads.
        std::vector<std::array<int, kTextureSlots>> vSides(m_vTextureRefs.size());
        for (size_t i = 0; i < m_vTextureRefs.size(); ++i)
            for (int j = 0; j < kTextureSlots; ++j)
            {
                fProgress += fStep;
                m_pInterface->ProgressUpdate(int(fProgress), TRUE, nullptr);
                if (m_pInterface->GetCancel())
                {
                    fputs("\n/* ERROR: export cancelled */\n", pFile);
                    return true;
                }
                BitmapTex *pMap = m_vTextureRefs[i].apMaps[j];
                if (!pMap || IsRepeatedTexture(int(i), j))
                    continue;
                // The record number is in hex, so record 10 ends in _0a; the table has to spell
                // the name the same way to refer to this array.
                fprintf(pFile, "unsigned char BitmapData%s_%s_%02x[] = {\n", T, kSlotNames[j], unsigned(i));
                vSides[i][size_t(j)] = WriteBitmapData(pFile, pMap->GetBitmap(0), InvertFlag(pMap, j));
                fprintf(pFile, "\n0x00 }; /* End of BitmapData%s_%s_%d */\n\n\n", T, kSlotNames[j], int(i));
            }

        fputs("\n\n/**********************************************************\n", pFile);
        fputs(" * TEXTURES \n", pFile);
        fputs(" **********************************************************/\n\n\n", pFile);
        // One element more than the texture count, for the 0 written after the last texture.
        fprintf(pFile, "\nStruct_Texture%s Texture%s[NUM_TEXTURES%s+1] = {\n", T, T, T);
        for (size_t i = 0; i < m_vTextureRefs.size(); ++i)
            for (int j = 0; j < kTextureSlots; ++j)
            {
                BitmapTex *pMap = m_vTextureRefs[i].apMaps[j];
                if (!pMap || IsRepeatedTexture(int(i), j))
                    continue;
                // Only the file name goes into the table, although repeats are judged by the whole
                // map name.
                const std::string sName = *MapName(pMap) ? CStringText(FileNamePart(MapName(pMap))) : "_NULL_";
                fprintf(pFile, "\t\n/* %s from Material %d  */\n", kSlotNames[j], int(i));
                fprintf(pFile, "\t/* Texture File Name  */ (char *) \"%s\",\n", sName.c_str());
                fprintf(pFile, "\t/* Width              */ (int) %d,\n", vSides[i][size_t(j)]);
                fprintf(pFile, "\t/* Height             */ (int) %d,\n", vSides[i][size_t(j)]);
                fprintf(pFile, "\t/* Texture Row Data   */ (unsigned char *) BitmapData%s_%s_%02x,\n", T, kSlotNames[j],
                        unsigned(i));
            }
        fputs("0};\n\n", pFile);
        fputs("\t/* END OF TEXTURE BITMAPS */\n\n", pFile);
        return true;
    }

    // Returns false only on cancel. A file that cannot be opened is noted in m_vWriteFailures, and
    // the loop goes on with the next map.
    bool HeaderExporter::TextureBitmapWriter(const std::string &sOutput)
    {
        const size_t nSlash = sOutput.find_last_of("\\/");
        const std::string sDir = nSlash == std::string::npos ? "." : sOutput.substr(0, nSlash);
        StartProgress("Textures Export...");
        // Without records the step below would divide by zero.
        if (m_vTextureRefs.empty())
            return true;
        const float fStep = 100.0f / float(kTextureSlots * m_vTextureRefs.size());
        float fProgress = 0.0f;
        std::vector<BMM_Color_64> vRow;
        std::vector<unsigned char> vBytes;
        for (size_t i = 0; i < m_vTextureRefs.size(); ++i)
            for (int j = 0; j < kTextureSlots; ++j)
            {
                m_pInterface->ProgressUpdate(int(fProgress), TRUE, nullptr);
                fProgress += fStep;
                if (m_pInterface->GetCancel())
                    return false;
                BitmapTex *pMap = m_vTextureRefs[i].apMaps[j];
                if (!pMap)
                    continue;
                Bitmap *pBitmap = pMap->GetBitmap(0);
                const int nSide =
                    TextureSide(pBitmap->Width(), pBitmap->Height(), m_Options.bShrink, int(m_Options.nMaxTextureSize));
                const CSquareBitmap square(pBitmap, nSide);
                // Checked before the file is opened, so a failed copy leaves no empty image
                // behind.
                if (!square.Get())
                    continue;
                // The map's file name without its folders (either separator) and its extension.
                std::string sName = FileNamePart(MapName(pMap));
                // Cuts at the last dot only: wood.old.tga becomes wood.old.
                const size_t nDot = sName.rfind('.');
                if (nDot != std::string::npos)
                    sName.erase(nDot);
                CPluginOutputFile output;
                if (!output.Open(sDir + "\\" + sName + ".bmp", false))
                {
                    m_vWriteFailures.push_back(output.Failure());
                    continue;
                }
                FILE *pFile = output.File();
                // At a side of 256 this is 196608 bytes, and the file size stored at offset 2 is
                // 196662.
                const uint32_t nImageBytes = uint32_t(nSide) * uint32_t(nSide) * 3;
                // The bytes not listed start as zero; those not stored below stay so, which among
                // other things marks the pixels as uncompressed.
                unsigned char ac[kBmpHeaderBytes] = {'B', 'M'};
                StoreLE(ac + 2, nImageBytes + uint32_t(kBmpHeaderBytes), 4);
                StoreLE(ac + 10, uint32_t(kBmpHeaderBytes), 4);
                StoreLE(ac + 14, uint32_t(kBmpInfoBytes), 4);
                StoreLE(ac + 18, uint32_t(nSide), 4);
                // A positive height tells readers that the rows are stored bottom-up, matching the
                // loop below.
                StoreLE(ac + 22, uint32_t(nSide), 4);
                StoreLE(ac + 26, 1, 2);
                StoreLE(ac + 28, 24, 2);
                StoreLE(ac + 34, nImageBytes, 4);
                fwrite(ac, 1, sizeof(ac), pFile);
                // Rows bottom-up; a row of S x 3 bytes needs no padding for S from 8 up.
                const bool bInvert = InvertFlag(pMap, j);
                for (int y = nSide - 1; y >= 0 && !ferror(pFile); --y)
                {
                    RowBytes(*square.Get(), y, bInvert, vRow, vBytes);
                    fwrite(vBytes.data(), 1, vBytes.size(), pFile);
                }
                CommitOutput(output);
            }
        return true;
    }
} // namespace yolexp
