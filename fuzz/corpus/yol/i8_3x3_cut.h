/********************************************************** 
 * YOLMipsmith v 3.10 
 * YOLTC Library   v 1.106. 0. 0 Beta
 **********************************************************/

#ifndef A32BIT 
 #define A32BIT static const unsigned int
#endif

A32BIT tex[] = {

/* Header */
0x00000034,		/* dwH