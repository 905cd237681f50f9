/********************************************************** 
 * YOLMipsmith v 3.10 
 * YOLTC Library   v 1.106. 0. 0 Beta
 **********************************************************/

#ifndef A32BIT 
 #define A32BIT static const unsigned int
#endif

A32BIT tex[] = {

/* Header */
0x00000034,		/* dwHeaderSize */
0x00000003,		/* dwHeight */
0x00000003,		/* dwWidth */
0x00000000,		/* dwMipMapCount */
0x00000007,		/* dwpfFlags */
0x00000009,		/* dwDataSize */
0x00000008,		/* dwBitCount */
0x000000ff,		/* dwRBitMask */
0x000000ff,		/* dwGBitMask */
0x000000ff,		/* dwBBitMask */
0x00000000,		/* dwAlphaBitMask */
0x214c4f59,		/* dwYOL */
0x00000001,		/* dwNumSurfs */

/* Data */
0x18110a03,0x342d261f,0x0000003b,0 };
