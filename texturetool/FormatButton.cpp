// The encoding dialog's format buttons and the DirectX 10 grid's contents.
#include "FormatButton.h"

#include <algorithm>

namespace texturetool
{

    // Supplies the radio buttons that offer pixel types and the table behind the DirectX 10 grid.
    // A FormatButton carries one type, while a DX10FormatButton keeps a list of pairs of pixel
    // type and channel type. hasFormat searches that list, and clicked turns it into entries of
    // the shared list box, with names taken from DX10Formats. The static globals tie the grid
    // buttons together: clicked records its button there as current, and the destructor withdraws
    // that record.
    FXIMPLEMENT(FormatButton, FXRadioButton, nullptr, 0)

    FormatButton::FormatButton(yoltexlib::PixelType type, FXComposite *parent, const FXString &text, FXObject *target,
                               FXSelector message, FXuint options, FXint padding)
        : FXRadioButton(parent, text, target, message, options, 0, 0, 0, 0, padding, padding, padding, padding),
          pixelType(type)
    {
    }

    // The row number is the channel type, so the rows must keep the order of EDX10ChannelType:
    // kDX10UNorm is 2 and row 2 holds the unsigned normalised name.
    const DX10Format DX10Formats[8] = {
        {"Float", 0},
        {"Float", kDX10Float},
        {"Unsigned Normalised Integer", kDX10UNorm},
        {"Unsigned Integer", kDX10UInt},
        {"Signed Normalised Integer", kDX10SNorm},
        {"Signed Integer", kDX10SInt},
        {"sRGB Colourspace", kDX10SRGB},
        {"Miscellaneous", 7},
    };

    const char *const kDX10NextColumn = "";

    // Columns top to bottom; per button the types for float, unorm, uint, snorm, sint and sRGB.
    const DX10GridCell kDX10Grid[] = {
        {"RGBA 32323232", {80, -1, 81, -1, 82, -1}},
        {"RGB 323232", {83, -1, 84, -1, 85, -1}},
        {nullptr, {}},
        {"RGBA 16161616", {86, 87, 88, 89, 90, -1}},
        {"RG 3232", {91, -1, 92, -1, 93, -1}},
        {kDX10NextColumn, {}},
        {"RGBA 1010102", {-1, 94, 95, -1, -1, -1}},
        {"RGBA 8888", {-1, 97, 99, 100, 101, 98}},
        {"RG 1616", {102, 103, 104, 105, 106, -1}},
        {"R 32", {107, -1, 108, -1, 109, -1}},
        {kDX10NextColumn, {}},
        {"RG 88", {-1, 110, 111, 112, 113, -1}},
        {"R 16", {114, 115, 116, 117, 118, -1}},
        {"R 8", {-1, 119, 120, 121, 122, -1}},
        {"A 8", {-1, 123, -1, -1, -1, -1}},
        {"R 1", {-1, 124, -1, -1, -1, -1}},
        {kDX10NextColumn, {}},
        {"BC 1", {-1, 128, -1, -1, -1, 129}},
        {"BC 2", {-1, 130, -1, -1, -1, 131}},
        {"BC 3", {-1, 132, -1, -1, -1, 133}},
    };
    // Counts gaps and column markers too: 20 entries for 16 buttons.
    const int kDX10GridCells = int(sizeof(kDX10Grid) / sizeof(kDX10Grid[0]));

    FXIMPLEMENT(DX10FormatButton, FXRadioButton, nullptr, 0)

    DX10FormatButton::DX10ButtonGlobals DX10FormatButton::globals;

    DX10FormatButton::DX10FormatButton(yoltexlib::PixelType floatType, yoltexlib::PixelType unormType,
                                       yoltexlib::PixelType uintType, yoltexlib::PixelType snormType,
                                       yoltexlib::PixelType sintType, yoltexlib::PixelType srgbType,
                                       FXComposite *parent, const FXString &text, FXObject *target, FXSelector message,
                                       FXuint options, FXint x, FXint y, FXint width, FXint height, FXint left,
                                       FXint right, FXint top, FXint bottom)
        : FXRadioButton(parent, text, target, message, options, x, y, width, height, left, right, top, bottom)
    {
        // The order must match EDX10ChannelType, since the position plus one is stored as the
        // channel type.
        const yoltexlib::PixelType types[6] = {floatType, unormType, uintType, snormType, sintType, srgbType};
        // For "RGBA 8888" the -1 for float is skipped, and info becomes (97, 2), (99, 3), (100,
        // 4), (101, 5), (98, 6).
        for (int channel = 0; channel < 6; ++channel)
            if (types[channel] != -1)
                info.push_back({types[channel], channel + 1});
    }

    DX10FormatButton::~DX10FormatButton()
    {
        // globals outlives the button, so a pointer left in it would dangle.
        if (globals.current == this)
            globals.current = nullptr;
    }

    int DX10FormatButton::hasFormat(yoltexlib::PixelType type) const
    {
        for (const DX10ButtonInfo &record : info)
            if (record.pixelType == type)
                return record.channelType;
        // Zero can mean "none" because the constructor stores channel types from 1 upwards.
        return 0;
    }

    void DX10FormatButton::clicked(yoltexlib::PixelType type)
    {
        if (FXListBox *list = globals.channelList)
        {
            // The list box is shared, so it may still hold the names of another button.
            list->clearItems();
            // This is a position in info, not a channel type: for "RGBA 8888" and type 100 it
            // becomes 2. A type the button lacks leaves it at 0, the first entry.
            int current = 0;
            for (std::size_t i = 0; i < info.size(); ++i)
            {
                list->appendItem(DX10Formats[info[i].channelType].name);
                if (info[i].pixelType == type && current == 0)
                    current = int(i);
            }
            // FALSE keeps the list from notifying its target about a change made by the program.
            if (list->getNumItems() > 0)
                list->setCurrentItem(current, FALSE);
            // A button without any types still asks for one visible row.
            list->setNumVisible(std::max(1, int(info.size())));
        }
        setCheck(TRUE, FALSE);
        globals.current = this;
    }

} // namespace texturetool
