// Endpoint colour quantisation: a block's colours A and B to the stored encodings of the colour word.
#pragma once

// Alpha code marking an opaque colour.
enum
{
    DRAVEL_ALPHA_OPAQUE = 255
};

// One representable value of a channel: its 8-bit value, stored code and widened (5:5:5:4) value.
struct DravelQuantCandidate
{
    float Value;
    unsigned char Code;
    unsigned char Widened;
};

// Quantises A and B (R, G, B, A within [0, 255]) keeping their order; outputs values, codes and widened values.
void QuantiseColourPair(const float ColourA[4], const float ColourB[4], float QuantA[4], float QuantB[4],
                        unsigned char CodesA[4], unsigned char CodesB[4], unsigned char WidenedA[4],
                        unsigned char WidenedB[4]);

void QuantiseAlphaFloorCeiling(float TransValue, DravelQuantCandidate *pFloor, DravelQuantCandidate *pCeiling);
void QuantiseRGBFloorCeiling(const float RGB[3], int IsTrans, int IsColourA, DravelQuantCandidate Floor[3],
                             DravelQuantCandidate Ceiling[3]);
