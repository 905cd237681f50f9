// FormatButton and DX10FormatButton: the encoding dialog's radio buttons for one pixel type, and the DirectX 10
// grid's buttons for one channel layout in up to six channel types.
#pragma once

#include <fx.h>

#include <vector>

#include "PixelType.h"

namespace texturetool
{

    // A radio button standing for one pixel type. A child of its tab's column, owned by the toolkit.
    class FormatButton : public FXRadioButton
    {
        FXDECLARE(FormatButton)

    protected:
        FormatButton() = default;

    public:
        FormatButton(yoltexlib::PixelType type, FXComposite *parent, const FXString &text, FXObject *target,
                     FXSelector message, FXuint options, FXint padding);
        ~FormatButton() override = default;

        yoltexlib::PixelType pixelType = yoltexlib::ePT_NONE;
    };

    // Channel types of the DirectX 10 formats, the index of their names in DX10Formats.
    enum EDX10ChannelType
    {
        kDX10Float = 1,
        kDX10UNorm = 2,
        kDX10UInt = 3,
        kDX10SNorm = 4,
        kDX10SInt = 5,
        kDX10SRGB = 6
    };

    struct DX10ButtonInfo
    {
        yoltexlib::PixelType pixelType;
        int channelType; // EDX10ChannelType
    };

    // The channel types' names, indexed by channel type (0 and 7 are not used by grid buttons).
    struct DX10Format
    {
        const char *name;
        int channelType;
    };
    extern const DX10Format DX10Formats[8];

    // One grid button: the pixel types of one channel layout in channel-type order. Showing a type fills the
    // process-wide channel-type list with the button's channel names.
    class DX10FormatButton : public FXRadioButton
    {
        FXDECLARE(DX10FormatButton)

    protected:
        DX10FormatButton() = default;

    public:
        // The six types are float, unsigned normalised, unsigned integer, signed normalised, signed integer and
        // sRGB; -1 for none. The rest are the radio button's own arguments.
        DX10FormatButton(yoltexlib::PixelType floatType, yoltexlib::PixelType unormType, yoltexlib::PixelType uintType,
                         yoltexlib::PixelType snormType, yoltexlib::PixelType sintType, yoltexlib::PixelType srgbType,
                         FXComposite *parent, const FXString &text, FXObject *target, FXSelector message,
                         FXuint options, FXint x, FXint y, FXint width, FXint height, FXint left, FXint right,
                         FXint top, FXint bottom);
        ~DX10FormatButton() override;

        // The channel type of the first record holding `type`, or 0 when none does.
        int hasFormat(yoltexlib::PixelType type) const;
        // Shows `type`: the channel-type list takes this button's channel names with `type`'s (or the first)
        // current, and this button is checked and becomes the current grid button. Without a channel-type list
        // only the check and the current button change.
        void clicked(yoltexlib::PixelType type);

        const std::vector<DX10ButtonInfo> &records() const { return info; }

        // Process-wide: the channel-type list of the DirectX 10 tab last built (owned by its dialog) and the
        // grid button that last showed a type; the encoding dialog clears both when it goes.
        struct DX10ButtonGlobals
        {
            FXListBox *channelList = nullptr;
            DX10FormatButton *current = nullptr;
        };
        static DX10ButtonGlobals globals;

    private:
        std::vector<DX10ButtonInfo> info;
    };

    // The grid: four columns of buttons, each a label and its six types (-1 for none); a null label is a gap
    // and kDX10NextColumn starts the next column.
    struct DX10GridCell
    {
        const char *label;
        int types[6]; // pixel types, -1 for none
    };
    extern const DX10GridCell kDX10Grid[];
    extern const int kDX10GridCells;
    extern const char *const kDX10NextColumn;

} // namespace texturetool
