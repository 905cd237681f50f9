// EncodingDialog: the tab pages: the radio buttons of APIs 1 to 5 and 7 from their layout tables, the
// DirectX 10 grid with its channel-type list, and the flip rows.
#include <cstdio>

#include "EncodingDialog.h"
#include "FormatButton.h"
#include "MipsmithApp.h"
#include "Preferences.h"
#include "YOLTextureUtilities.h"

using yoltexlib::E_API;
using yoltexlib::PixelType;

namespace texturetool
{

    namespace
    {
        // Layout tables: a pixel type adds its button to the current column, kGap an empty gap, kColumn starts
        // the next column and kEnd ends the table.
        const int kEnd = -1;
        const int kColumn = -2;
        const int kGap = -3;

        // Each table reads top to bottom, then column by column. This one gives nine buttons in
        // the first column, with a gap between 23 and 26, then 24 and 25 in the second. The
        // numbers are cast straight to PixelType, so they must stay in step with that enumeration.
        const int pOGLESButtonLayout[] = {16, 17, 18, 19, 21, 22, 27, 23, kGap, 26, kColumn, 24, 25, kEnd};
        const int pOGLES2ButtonLayout[] = {16, 17, 18, 19, 21, 22, 27, 23, kColumn, 24, 25, kGap, 54, kEnd};
        // Starts with pixel type 0, a real entry. The three markers are negative so that no pixel
        // type in these tables can be taken for one.
        const int pD3DMButtonLayout[] = {0,  1,       2,  3,  4,    5,  6,  kGap, 7,  8,  10,
                                         11, kColumn, 12, 13, kGap, 32, 33, 34,   35, 36, kEnd};
        const int pOGLButtonLayout[] = {16, 17, 18, 19, 21, 22, 27, 23, kColumn, 24, 25, kEnd};
        const int pDX9ButtonLayout[] = {0,    1,       2,    3,  4,    5,  6,       kGap, 7,  8,  10,      11,
                                        kGap, kColumn, 12,   13, kGap, 32, 33,      34,   35, 36, kColumn, 39,
                                        40,   41,      kGap, 42, 43,   44, kColumn, 45,   46, 47, kGap,    48,
                                        49,   50,      kGap, 51, 52,   53, kGap,    64,   65, 66, kEnd};
        const int pOVGButtonLayout[] = {144,  145, 146,  kGap, 147, 148, 149,     kGap,    150, kGap, 151,
                                        152,  153, kGap, 154,  155, 156, kColumn, 157,     158, 159,  kGap,
                                        160,  161, kGap, 162,  163, 164, kColumn, 165,     166, 167,  kGap,
                                        168,  169, 170,  kGap, 171, 172, 173,     kColumn, 174, 175,  176,
                                        kGap, 177, 178,  kGap, 179, 180, 181,     kGap,    kEnd};

        // DirectX 10 and any unlisted API give null, which doNormalAPITab accepts as an empty
        // table.
        const int *layoutOf(E_API api)
        {
            switch (api)
            {
                case yoltexlib::eAPI_OGLES1: return pOGLESButtonLayout;
                case yoltexlib::eAPI_OGLES2: return pOGLES2ButtonLayout;
                case yoltexlib::eAPI_D3DM: return pD3DMButtonLayout;
                case yoltexlib::eAPI_OGL: return pOGLButtonLayout;
                case yoltexlib::eAPI_DX9: return pDX9ButtonLayout;
                case yoltexlib::eAPI_OVG: return pOVGButtonLayout;
                default: return nullptr;
            }
        }

        const int kPadding = 4;
        const int kButtonPadding = 2;
        const int kChannelRows = 6;
        const char *const kChannelPlaceholders[] = {"n/a", "FLOAT", "UNORM", "UINT", "SNORM", "SINT", "SRGB"};

        FXVerticalFrame *newColumn(FXComposite *row)
        {
            return new FXVerticalFrame(row, 0, 0, 0, 0, 0, kPadding, kPadding, kPadding, kPadding, kPadding, kPadding);
        }

        // A frame without border or content is as high as its padding, 2 + 2 = 4 pixels. With the
        // column's spacing of 4 on either side, the buttons around a gap stand 12 pixels apart
        // instead of 4.
        void newGap(FXComposite *column)
        {
            new FXFrame(column, 0, 0, 0, 0, 0, kButtonPadding, kButtonPadding, kButtonPadding, kButtonPadding);
        }
    } // namespace

    // Needs tabBook and preferences to be set. FXTabBook pairs its children by order, a tab item
    // followed by its page, so this API's tab item has to be created just before the call.
    void EncodingDialog::doAPITab(E_API api)
    {
        FXVerticalFrame *page = new FXVerticalFrame(tabBook, FRAME_RAISED | LAYOUT_FILL_Y, 0, 0, 0, 0, kPadding,
                                                    kPadding, kPadding, kPadding);
        if (api == yoltexlib::eAPI_DX10)
            doDX10Tab(page);
        else
            doNormalAPITab(api, layoutOf(api), page);

        // flipChecks stays null for this API, so code that walks the array has to test each entry.
        if (api == yoltexlib::eAPI_OVG)
            return; // OpenVG has no flip setting
        FXHorizontalFrame *flipRow = new FXHorizontalFrame(page, LAYOUT_RIGHT);
        new FXLabel(flipRow, "Vertically Flip For This API");
        flipChecks[api] = new FXCheckButton(flipRow, FXString::null, this, ID_FLIPCHECK);
        // The second argument suppresses the notification. Showing the stored value therefore
        // sends no ID_FLIPCHECK command back to the dialog while it is still being built.
        flipChecks[api]->setCheck(preferences->getAPIVerticalFlip(api) ? TRUE : FALSE, FALSE);
    }

    void EncodingDialog::doNormalAPITab(E_API api, const int *layout, FXComposite *page)
    {
        FXHorizontalFrame *row = new FXHorizontalFrame(page, LAYOUT_CENTER_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, kPadding,
                                                       kPadding, kPadding, kPadding, kPadding, kPadding);
        // The first column exists before the table is read, so a table begins with a button and
        // uses kColumn just for the later ones.
        FXVerticalFrame *column = newColumn(row);
        for (const int *entry = layout; entry && *entry != kEnd; ++entry)
        {
            if (*entry == kGap)
            {
                newGap(column);
                continue;
            }
            if (*entry == kColumn)
            {
                column = newColumn(row);
                continue;
            }
            const PixelType type = PixelType(*entry);
            // The try block sits inside the loop, so a type whose name lookup or button fails
            // costs that one button. The rest of the tab is still built and nothing is thrown out
            // to the caller.
            try
            {
                const FXString label = utilities->getPixelTypeName(type).c_str();
                // The column owns the button as its child widget, and the vector holds a plain
                // pointer for lookups. Every button sends the same ID_FORMAT, so the message
                // number alone does not tell which one was pressed.
                buttons[api].push_back(
                    new FormatButton(type, column, label, this, ID_FORMAT, RADIOBUTTON_NORMAL, kButtonPadding));
            }
            catch (...)
            {
                // Prints the number because getPixelTypeName may be the very call that failed.
                std::printf("Failed to create button for %u\n", unsigned(type));
                std::fflush(stdout);
            }
        }
    }

    // One button stands for six pixel types under a single label, and the order of `types` is
    // passed on unchanged. It goes into gridButtons and not into buttons[api], so a search of the
    // tab's buttons has to treat DirectX 10 separately.
    void EncodingDialog::doDX10Button(const int types[6], const char *label, FXComposite *parent)
    {
        gridButtons.push_back(new DX10FormatButton(PixelType(types[0]), PixelType(types[1]), PixelType(types[2]),
                                                   PixelType(types[3]), PixelType(types[4]), PixelType(types[5]),
                                                   parent, label, this, ID_FORMAT, RADIOBUTTON_NORMAL, 0, 0, 0, 0,
                                                   kButtonPadding, kButtonPadding, kButtonPadding, kButtonPadding));
    }

    void EncodingDialog::doDX10Tab(FXComposite *page)
    {
        FXHorizontalFrame *row = new FXHorizontalFrame(page, LAYOUT_CENTER_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, kPadding,
                                                       kPadding, kPadding, kPadding, kPadding, kPadding);
        FXVerticalFrame *column = newColumn(row);
        for (int cell = 0; cell < kDX10GridCells; ++cell)
        {
            const DX10GridCell &entry = kDX10Grid[cell];
            // A null label is a gap. The column marker is recognised by comparing pointers, not
            // text, so a grid entry must use kDX10NextColumn itself to start a column.
            if (!entry.label)
                newGap(column);
            else if (entry.label == kDX10NextColumn)
                column = newColumn(row);
            else
                doDX10Button(entry.types, entry.label, column);
        }

        FXHorizontalFrame *listRow = new FXHorizontalFrame(page, LAYOUT_CENTER_X | LAYOUT_FILL_Y);
        dx10TypeList = new FXListBox(listRow, this, ID_DX10TYPE, FRAME_SUNKEN | FRAME_THICK);
        for (const char *name : kChannelPlaceholders)
            dx10TypeList->appendItem(name);
        // Seven entries are appended but six rows are shown, so the last one is reached by
        // scrolling.
        dx10TypeList->setNumVisible(kChannelRows);
        dx10TypeList->show();
        // The button class shares one `globals`, so building another DirectX 10 tab replaces this
        // list. It is set after the grid is filled, which means the button constructors above run
        // before this list is available to them.
        DX10FormatButton::globals.channelList = dx10TypeList;
    }

} // namespace texturetool
