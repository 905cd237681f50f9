// List views of the Win32 stand-in's window model (report view: columns, rows of cells with texts and
// images, hit tests) and the image lists and bitmaps they show.
#include <algorithm>
#include <set>

#include "YOLWin32Resources.h"
#include "YOLWin32WindowDetail.h"

namespace
{
    using yolwin32::detail::CWindow;
    using yolwin32::detail::SBitmap;
    using yolwin32::detail::SImageList;

    // The live image lists. A handle is the object's address, so looking it up here tells whether
    // it may be dereferenced.
    std::set<SImageList *> &ImageLists()
    {
        static std::set<SImageList *> s_Lists;
        return s_Lists;
    }

    std::set<SBitmap *> &Bitmaps()
    {
        static std::set<SBitmap *> s_Bitmaps;
        return s_Bitmaps;
    }

    // The number of cells each row holds: one per column, and one even in a list without columns,
    // so that an item's text has a place before the first column comes.
    size_t CellCount(const CWindow &w)
    {
        return std::max<size_t>(w.vColumns.size(), 1);
    }

    // An index past the end appends: with two columns, index 9 inserts at 2 and returns 2. Titles
    // and widths are kept in parallel vectors and must change together.
    LRESULT InsertColumn(CWindow &w, WPARAM wParam, const LVCOLUMNA *p)
    {
        if (!p)
            return -1;
        const size_t n = std::min<size_t>(wParam, w.vColumns.size());
        // Taken before the insert, after which the list has a column in any case.
        const bool bHadColumns = !w.vColumns.empty();
        w.vColumns.insert(w.vColumns.begin() + long(n), (p->mask & LVCF_TEXT) && p->pszText ? p->pszText : "");
        w.vColumnWidths.insert(w.vColumnWidths.begin() + long(n), (p->mask & LVCF_WIDTH) ? p->cx : 0);
        // Rows keep one cell per column; the first column takes over the cell a row had without one.
        if (bHadColumns)
            for (auto &r : w.vRows)
                r.vCells.insert(r.vCells.begin() + long(n), yolwin32::SListCell());
        return LRESULT(n);
    }

    LRESULT DeleteColumn(CWindow &w, WPARAM wParam)
    {
        if (wParam >= w.vColumns.size())
            return FALSE;
        w.vColumns.erase(w.vColumns.begin() + long(wParam));
        w.vColumnWidths.erase(w.vColumnWidths.begin() + long(wParam));
        // A row with a single cell keeps it when the last column goes, which holds the minimum
        // that CellCount states.
        for (auto &r : w.vRows)
            if (r.vCells.size() > 1)
                r.vCells.erase(r.vCells.begin() + long(wParam));
        return TRUE;
    }

    // Changes only the fields named in the mask. The caller must have checked iSubItem, which
    // indexes the cells directly. lParam belongs to the row, so it is taken from subitem 0 alone.
    void ApplyItem(yolwin32::detail::SListRow &r, const LVITEMA &s)
    {
        yolwin32::SListCell &c = r.vCells[size_t(s.iSubItem)];
        if (s.mask & LVIF_TEXT)
            c.sText = s.pszText ? s.pszText : "";
        if (s.mask & LVIF_IMAGE)
            c.nImage = s.iImage;
        if ((s.mask & LVIF_PARAM) && s.iSubItem == 0)
            r.lParam = s.lParam;
    }

    // Inserts whole rows only, hence the refusal of a subitem; an index past the end appends. The
    // cells are created before ApplyItem writes to the first of them.
    LRESULT InsertItem(CWindow &w, const LVITEMA *p)
    {
        if (!p || p->iItem < 0 || p->iSubItem != 0)
            return -1;
        const size_t n = std::min<size_t>(size_t(p->iItem), w.vRows.size());
        yolwin32::detail::SListRow r;
        r.vCells.resize(CellCount(w));
        ApplyItem(r, *p);
        w.vRows.insert(w.vRows.begin() + long(n), r);
        return LRESULT(n);
    }

    bool ValidItem(const CWindow &w, const LVITEMA *p)
    {
        return p && p->iItem >= 0 && size_t(p->iItem) < w.vRows.size() && p->iSubItem >= 0 &&
               size_t(p->iSubItem) < CellCount(w);
    }

    // Fills only the fields the mask asks for. Any subitem of a row reports the row's lParam.
    LRESULT GetItem(const CWindow &w, LVITEMA *p)
    {
        if (!ValidItem(w, p))
            return FALSE;
        const auto &r = w.vRows[size_t(p->iItem)];
        const yolwin32::SListCell &c = r.vCells[size_t(p->iSubItem)];
        if (p->mask & LVIF_TEXT)
            yolwin32::detail::CopyText(c.sText, p->pszText, p->cchTextMax);
        if (p->mask & LVIF_IMAGE)
            p->iImage = c.nImage;
        if (p->mask & LVIF_PARAM)
            p->lParam = r.lParam;
        return TRUE;
    }

    // Serves both hit test messages; without bSubItem the caller's iSubItem is left untouched. A
    // miss gives -1 both in iItem and as the result.
    LRESULT SubItemHitTest(const CWindow &w, LVHITTESTINFO *p, bool bSubItem)
    {
        if (!p)
            return -1;
        int nRow = -1, nColumn = -1;
        const bool bHit = yolwin32::detail::ListHitTest(w, p->pt, nRow, nColumn);
        p->flags = bHit ? LVHT_ONITEM : LVHT_NOWHERE;
        p->iItem = bHit ? nRow : -1;
        if (bSubItem)
            p->iSubItem = bHit ? nColumn : 0;
        return p->iItem;
    }
} // namespace

namespace yolwin32
{
    namespace detail
    {
        // Turns a point into a cell: the header lies on top, rows of equal height follow, and
        // columns run from the left. nRow and nColumn are written only on a hit, and a list
        // without columns has none.
        bool ListHitTest(const CWindow &w, POINT pt, int &nRow, int &nColumn)
        {
            if (pt.y < kListHeaderHeight || pt.x < 0)
                return false;
            const size_t nY = size_t(pt.y - kListHeaderHeight) / kListRowHeight;
            if (nY >= w.vRows.size())
                return false;
            int nLeft = 0;
            for (size_t c = 0; c < w.vColumnWidths.size(); ++c)
            {
                // With widths 100 and 50, x = 120 is not below 100 but is below 150, so it hits
                // column 1; x = 150 lies right of them all. A column of width 0 can't be hit.
                if (pt.x < nLeft + w.vColumnWidths[c])
                {
                    nRow = int(nY);
                    nColumn = int(c);
                    return true;
                }
                nLeft += w.vColumnWidths[c];
            }
            return false;
        }

        // The reverse of ListHitTest, aiming two pixels inside the cell. With widths 100 and 50,
        // column 1 gives x = 102, which the hit test maps back to column 1.
        POINT ListCellPoint(const CWindow &w, int nRow, int nColumn)
        {
            int nLeft = 0;
            for (int c = 0; c < nColumn && size_t(c) < w.vColumnWidths.size(); ++c)
                nLeft += w.vColumnWidths[size_t(c)];
            return POINT{nLeft + 2, kListHeaderHeight + nRow * kListRowHeight + 2};
        }

        LRESULT ListViewMessage(CWindow &w, UINT uMsg, WPARAM wParam, LPARAM lParam)
        {
            switch (uMsg)
            {
                case LVM_SETEXTENDEDLISTVIEWSTYLE:
                {
                    const DWORD dwOld = w.dwListExStyle;
                    // A mask of 0 means every bit is replaced. Otherwise bits outside it survive:
                    // old style 0x21 with mask 0x20 and new value 0 leaves 0x01.
                    const DWORD dwMask = wParam ? DWORD(wParam) : ~DWORD(0);
                    w.dwListExStyle = (dwOld & ~dwMask) | (DWORD(lParam) & dwMask);
                    return dwOld;
                }
                case LVM_GETEXTENDEDLISTVIEWSTYLE: return w.dwListExStyle;
                case LVM_SETIMAGELIST:
                {
                    // wParam indexes the array of handles, so larger kinds are turned away first.
                    // The former handle goes back to the caller and its image list is not
                    // destroyed here.
                    if (wParam > LVSIL_SMALL)
                        return 0;
                    HIMAGELIST hOld = w.ahImageLists[wParam];
                    w.ahImageLists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
                    return reinterpret_cast<LRESULT>(hOld);
                }
                case LVM_INSERTCOLUMNA: return InsertColumn(w, wParam, reinterpret_cast<const LVCOLUMNA *>(lParam));
                case LVM_DELETECOLUMN: return DeleteColumn(w, wParam);
                case LVM_GETCOLUMNWIDTH: return wParam < w.vColumnWidths.size() ? w.vColumnWidths[wParam] : 0;
                case LVM_INSERTITEMA: return InsertItem(w, reinterpret_cast<const LVITEMA *>(lParam));
                case LVM_SETITEMA:
                {
                    const LVITEMA *p = reinterpret_cast<const LVITEMA *>(lParam);
                    if (!ValidItem(w, p))
                        return FALSE;
                    ApplyItem(w.vRows[size_t(p->iItem)], *p);
                    return TRUE;
                }
                case LVM_GETITEMA: return GetItem(w, reinterpret_cast<LVITEMA *>(lParam));
                case LVM_DELETEITEM:
                    if (wParam >= w.vRows.size())
                        return FALSE;
                    w.vRows.erase(w.vRows.begin() + long(wParam));
                    return TRUE;
                case LVM_DELETEALLITEMS: w.vRows.clear(); return TRUE;
                case LVM_GETITEMCOUNT: return LRESULT(w.vRows.size());
                case LVM_REDRAWITEMS: return TRUE;
                case LVM_HITTEST: return SubItemHitTest(w, reinterpret_cast<LVHITTESTINFO *>(lParam), false);
                case LVM_SUBITEMHITTEST: return SubItemHitTest(w, reinterpret_cast<LVHITTESTINFO *>(lParam), true);
                default: return 0;
            }
        }

        // Compares the address without reading through it, so null, unknown and destroyed handles
        // give null.
        SImageList *ImageListFromHandle(HIMAGELIST h)
        {
            SImageList *p = reinterpret_cast<SImageList *>(h);
            return ImageLists().count(p) ? p : nullptr;
        }
    } // namespace detail
} // namespace yolwin32

// Each successful call creates a separate bitmap that lives until DeleteObject. Only its name and
// size are kept.
HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    const yolwin32::SBitmapResource *pResource =
        yolwin32::FindModuleResource(hInstance, &yolwin32::SResourceTable::vBitmaps, lpBitmapName);
    if (!pResource)
        return nullptr;
    const std::string sName = pResource->nId ? "#" + std::to_string(pResource->nId) : pResource->sName;
    SBitmap *p = new SBitmap{sName, pResource->nWidth, pResource->nHeight};
    Bitmaps().insert(p);
    return reinterpret_cast<HBITMAP>(p);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    SBitmap *p = static_cast<SBitmap *>(ho);
    // The erase is both the check and the removal, so deleting the same handle a second time
    // returns FALSE instead of freeing it twice.
    if (!Bitmaps().erase(p))
        return FALSE;
    delete p;
    return TRUE;
}

// Nothing to prepare: the sets of live objects are created on first use.
void WINAPI InitCommonControls(void)
{
}

// The size given here is what ImageList_Add demands of each bitmap; the flags and counts are
// ignored.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    SImageList *p = new SImageList{cx, cy, {}};
    ImageLists().insert(p);
    return reinterpret_cast<HIMAGELIST>(p);
}

// Adds one image per call and returns its index, counted from 0. The size must match exactly: a
// 32x16 bitmap is refused by a 16x16 list. The name is copied, so the bitmap may be deleted
// afterwards.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP)
{
    SImageList *pList = yolwin32::detail::ImageListFromHandle(himl);
    SBitmap *pBitmap = reinterpret_cast<SBitmap *>(hbmImage);
    if (!pList || !Bitmaps().count(pBitmap) || pBitmap->nWidth != pList->cx || pBitmap->nHeight != pList->cy)
        return -1;
    pList->vImages.push_back(pBitmap->sName);
    return int(pList->vImages.size() - 1);
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl)
{
    SImageList *p = yolwin32::detail::ImageListFromHandle(himl);
    return p ? int(p->vImages.size()) : 0;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl)
{
    SImageList *p = yolwin32::detail::ImageListFromHandle(himl);
    if (!p)
        return FALSE;
    // Taken out of the set before it is freed, so that ImageListFromHandle stops accepting the
    // handle.
    ImageLists().erase(p);
    delete p;
    return TRUE;
}
