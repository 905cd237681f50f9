// The 3ds Max stand-in's classic materials over the scene's data: standard, multi/sub-object and other
// materials, bitmap textures (their bitmaps, texture output and UV generator) and other maps.
#include "YOLMaxClassicDetail.h"
#include "max/Bitmap.h"

namespace yolmaxhost
{
    namespace
    {
        // Class IDs built from the SDK's own constants, so a plug-in that compares ClassID() with
        // the usual 3ds Max IDs recognises these materials and maps.
        constexpr Class_ID kStandardClass(DMTL_CLASS_ID, 0);
        constexpr Class_ID kMultiClass(MULTI_CLASS_ID, 0);
        constexpr Class_ID kBitmapTexClass(BMTEX_CLASS_ID, 0);
        // Classes of the stand-in's other materials and maps.
        constexpr Class_ID kOtherMaterialClass(0x00300000, 0);
        constexpr Class_ID kOtherMapClass(0x00400000, 0);
        // A standard material's map slots, displacement included.
        const int kStandardSlots = 12;

        class CTexout : public TextureOutput
        {
        public:
            explicit CTexout(bool bInvert) : m_bInvert(bInvert) {}
            BOOL GetInvert() override { return m_bInvert ? TRUE : FALSE; }

        private:
            bool m_bInvert;
        };

        // Keeps its own copy of the UV values, so the object stays usable whatever happens to the
        // map it was built from. The time argument is ignored: the values are not animated.
        class CUVGen : public StdUVGen
        {
        public:
            explicit CUVGen(const SMaxUVGen &s) : m_s(s) {}
            float GetUOffs(TimeValue) override { return m_s.fUOffset; }
            float GetVOffs(TimeValue) override { return m_s.fVOffset; }
            float GetUScl(TimeValue) override { return m_s.fUTiling; }
            float GetVScl(TimeValue) override { return m_s.fVTiling; }
            float GetWAng(TimeValue) override { return m_s.fWAngle; }

        private:
            SMaxUVGen m_s;
        };

        // A bitmap texture that converts its image once, in the constructor, and copies the file
        // name, invert flag and UV values, so it needs nothing from the SMaxMap afterwards. The
        // texture output, UV generator and bitmap it hands out are its own members; a caller must
        // not delete them or use them after the material is gone.
        class CBitmapTex : public BitmapTex
        {
        public:
            explicit CBitmapTex(const SMaxMap &s) : m_sFile(s.sFile), m_sTexout(s.bInvert), m_sUVGen(s.sUVGen)
            {
                // Without an image m_pBitmap stays null and GetBitmap returns null, while the file
                // name, output and UV generator still answer.
                if (!s.sImage)
                    return;
                const SMaxImage &i = *s.sImage;
                m_pBitmap.reset(new Bitmap(i.nWidth, i.nHeight));
                // One row buffer serves the whole image. A negative width is clamped to 0 first,
                // because cast straight to size_t it would ask for an enormous vector.
                std::vector<BMM_Color_64> vRow(size_t(std::max(i.nWidth, 0)));
                for (int y = 0; y < i.nHeight; ++y)
                {
                    for (int x = 0; x < i.nWidth; ++x)
                    {
                        // Pixels are stored row by row: with a width of 4, the pixel at x = 1, y =
                        // 2 is element 2 * 4 + 1 = 9.
                        const auto &p = i.vPixels[size_t(y) * size_t(i.nWidth) + size_t(x)];
                        // Only the first three components are taken; the fourth is the 16-bit
                        // maximum, so the bitmap is fully opaque.
                        vRow[size_t(x)] = BMM_Color_64{p[0], p[1], p[2], 0xFFFF};
                    }
                    m_pBitmap->PutPixels(0, y, i.nWidth, vRow.data());
                }
            }
            Class_ID ClassID() override { return kBitmapTexClass; }
            const TCHAR *GetMapName() override { return m_sFile.c_str(); }
            Bitmap *GetBitmap(TimeValue) override { return m_pBitmap.get(); }
            TextureOutput *GetTexout() override { return &m_sTexout; }
            StdUVGen *GetUVGen() override { return &m_sUVGen; }

        private:
            std::string m_sFile;
            CTexout m_sTexout;
            CUVGen m_sUVGen;
            std::unique_ptr<Bitmap> m_pBitmap;
        };

        // Tells a caller only that the slot holds a map that is not a bitmap; no further data of
        // the map is kept.
        class COtherMap : public Texmap
        {
        public:
            Class_ID ClassID() override { return kOtherMapClass; }
        };

        // Every class of material: its class answers which interface the plug-in may take.
        class CMaterial : public StdMat
        {
        public:
            // Builds m_vSubs and m_vMaps parallel to the lists in the data, so an index into one
            // is valid in the other. The data is kept by reference and must outlive the material;
            // for the scene's materials it lies in the scene's own copy.
            CMaterial(CClassicScene &sScene, const SMaxMaterial &s) : m_s(s)
            {
                for (const SMaxMaterial &sub : s.vSubMaterials)
                {
                    // An empty slot is kept as a null entry. Dropping it would shift the slots
                    // after it: with slots A, empty, B, sub-material 2 must still be B.
                    if (sub.bEmptySlot)
                        m_vSubs.push_back(nullptr);
                    else if (sub.nRoot >= 0)
                        m_vSubs.push_back(sScene.Material(sub.nRoot));
                    else
                    {
                        // A sub-material with no root of its own is built here, recursively, and
                        // owned by m_vOwned. A root material is only pointed to, since the scene
                        // owns it; putting it into m_vOwned as well would delete it twice.
                        m_vOwned.push_back(MakeClassicMaterial(sScene, sub));
                        m_vSubs.push_back(m_vOwned.back().get());
                    }
                }
                // One object is made per map, whether enabled or not, so that m_vMaps[k] belongs
                // to m_s.vMaps[k], which GetSubTexmap relies on.
                for (const SMaxMap &m : s.vMaps)
                {
                    if (m.bBitmap)
                        m_vMaps.emplace_back(new CBitmapTex(m));
                    else
                        m_vMaps.emplace_back(new COtherMap);
                }
            }

            Class_ID ClassID() override
            {
                // The multi flag is tested first, so a material with both flags set counts as
                // multi/sub-object.
                return m_s.bMulti ? kMultiClass : m_s.bStandard ? kStandardClass : kOtherMaterialClass;
            }
            const TCHAR *GetName() override { return m_s.sName.c_str(); }
            int NumSubMtls() override { return int(m_vSubs.size()); }
            Mtl *GetSubMtl(int i) override
            {
                return i >= 0 && size_t(i) < m_vSubs.size() ? m_vSubs[size_t(i)] : nullptr;
            }
            // The count is fixed, not the number of maps present: a caller loops over the slots
            // and gets null from GetSubTexmap for those without a map.
            int NumSubTexmaps() override { return kStandardSlots; }
            // The first map of the slot.
            Texmap *GetSubTexmap(int i) override
            {
                for (size_t k = 0; k < m_s.vMaps.size(); ++k)
                    if (m_s.vMaps[k].nSlot == i)
                        return m_vMaps[k].get();
                return nullptr;
            }
            BOOL MapEnabled(int i) override
            {
                // Looks at the first map of the slot, as GetSubTexmap does, so both answer for the
                // same map when two share a slot. A slot without a map counts as disabled.
                for (const SMaxMap &m : m_s.vMaps)
                    if (m.nSlot == i)
                        return m.bEnabled ? TRUE : FALSE;
                return FALSE;
            }
            Color GetAmbient(TimeValue) override { return ColourOf(m_s.vAmbient); }
            Color GetDiffuse(TimeValue) override { return ColourOf(m_s.vDiffuse); }
            Color GetSpecular(TimeValue) override { return ColourOf(m_s.vSpecular); }
            float GetShininess(TimeValue) override { return m_s.fGlossiness.value_or(0.0f); }
            float GetShinStr(TimeValue) override { return m_s.fSpecularLevel.value_or(0.0f); }
            // The data holds opacity and the interface asks for transparency: an opacity of 0.25
            // gives 0.75, and a missing one counts as 1, which gives 0.
            float GetXParency(TimeValue) override { return 1.0f - m_s.fOpacity.value_or(1.0f); }
            int GetShading() override { return m_s.nShading; }

        private:
            // A colour missing from the data becomes a default-constructed Color.
            static Color ColourOf(const std::optional<Point3> &v) { return v ? Color(v->x, v->y, v->z) : Color(); }

            const SMaxMaterial &m_s;
            std::vector<Mtl *> m_vSubs;
            std::vector<std::unique_ptr<Mtl>> m_vOwned;
            std::vector<std::unique_ptr<Texmap>> m_vMaps;
        };
    } // namespace

    std::unique_ptr<Mtl> MakeClassicMaterial(CClassicScene &sScene, const SMaxMaterial &sMaterial)
    {
        return std::unique_ptr<Mtl>(new CMaterial(sScene, sMaterial));
    }
} // namespace yolmaxhost
