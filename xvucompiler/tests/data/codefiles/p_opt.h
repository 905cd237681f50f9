/*************************************** 
  Source File	: out/p.xvu
  Compiler		: version 1.1
  Date			: <date>
 
  Optimized code
****************************************/

const unsigned int xvu_p[] = {

0x20555658, // magic xvu id
0xffff0101, // xvu version
0x0000001b, // code size (in instructions)
0x00000301, // clipping planes

0x00000200, // Section 0
0x0f001803, // Section 1
0x01001a19, // Section 2
0xf0000000, // Section 3
0xf0000000, // Section 4
0xf0000000, // Section 5
0xf0000000, // Section 6
0xf0000000, // Section 7
0xf0000000, // Section 8
0xf0000000, // Section 9
0xf0000000, // Section 10
0xf0000000, // Section 11
0xf0000000, // Section 12
0xf0000000, // Section 13
0xf0000000, // Section 14
0xf0000000, // Section 15

0x0000e401, 0x03c00000,   // (S00)  mov opos,v0
0x0000e401, 0x07c00003,   // (S00)  mov od0,v3
0x0000e401, 0x0fc00008,   // (S00)  mov ot0,v8

0x00e4e407, 0x44440042,   // (S01)  dp3 r1.x,v2,c4
0x00e4e407, 0x44840052,   // (S01)  dp3 r1.y,v2,c5
0x00000012, 0x00400001,   // (S01)  amv a0.x,v1.xxxx
0x00000001, 0x46010006,   // (S01)  mov r1.w,c6.xxxx
0x00e4e408, 0x40448080,   // (S01)  dp4 r0.x,v0,c[a0.x+8]
0x00e4e408, 0x40848090,   // (S01)  dp4 r0.y,v0,c[a0.x+9]
0x0000e40f, 0x4bc20001,   // (S01)  lit r2,r1
0x00e4e408, 0x410480a0,   // (S01)  dp4 r0.z,v0,c[a0.x+10]
0x00e4e408, 0x420480b0,   // (S01)  dp4 r0.w,v0,c[a0.x+11]
0xffe45503, 0x07d60772,   // (S01)  mad od0,r2.yyyy,c7,c7.wwww
0x00000000, 0x00000000,   // (S01)  nop 
0x00000000, 0x00000000,   // (S01)  nop 
0x00000000, 0x00000000,   // (S01)  nop 
0xe4e4e403, 0x4fe480c4,   // (S01)  mad r3,v4,c[a0.x+12],r0
0x0000ff05, 0x50420000,   // (S01)  rcp r4.x,r0.wwww
0x00e4e408, 0x00460000,   // (S01)  dp4 opos.x,r0,c0
0x00e4e408, 0x00860010,   // (S01)  dp4 opos.y,r0,c1
0x00e4e408, 0x01060020,   // (S01)  dp4 opos.z,r0,c2
0x00e4e408, 0x02060030,   // (S01)  dp4 opos.w,r0,c3
0x00e4e408, 0x14461040,   // (S01)  dp4 oc0.x,r0,c20
0x0000ee21, 0x1cc20003,   // (S01)  mov oc2.xy,-r3.zwzw
0x0000e404, 0x0fc80048,   // (S01)  mul ot0,v8,r4.xxxx

0x00aa0042, 0x55091005,   // (S02)  add r5.z,c21.xxxx,-r0.zzzz
0x00aa5504, 0x0a091055,   // (S02)  mul od1.w,c21.yyyy,r5.zzzz
0x00010070,// Code Flags : 65648
0x00010001,// Code Compatibility Version : 65537
0x00000001, // Section 0 Flags : 1
0x00000002, // Section 1 Flags : 2
0x00000003, // Section 2 Flags : 3
0x00000000, // Section 3 Flags : 0
0x00000000, // Section 4 Flags : 0
0x00000000, // Section 5 Flags : 0
0x00000000, // Section 6 Flags : 0
0x00000000, // Section 7 Flags : 0
0x00000000, // Section 8 Flags : 0
0x00000000, // Section 9 Flags : 0
0x00000000, // Section 10 Flags : 0
0x00000000, // Section 11 Flags : 0
0x00000000, // Section 12 Flags : 0
0x00000000, // Section 13 Flags : 0
0x00000000, // Section 14 Flags : 0
0x00000000, // Section 15 Flags : 0
0x00000003,// Num Bindings : 3
0x0000003f, // Binding type : 63
0x00000015, // Constant number : 21
0x3f800000, // x : 1
0x3f000000, // y : 0.5
0x49742400, // z : 1e+06
0xc0100000, // w : -2.25
0x00000004, // Section Flags: 4
0x00000001, // Binding type : 1
0x00000000, // Constant number : 0
0x00000000, // x : 0
0x00000000, // y : 0
0x00000000, // z : 0
0x00000000, // w : 0
0x00000003, // Section Flags: 3
0x0000002d, // Binding type : 45
0x00000008, // Constant number : 8
0x40400000, // x : 3
0x3f800000, // y : 1
0x00000000, // z : 0
0x00000000, // w : 0
0x00000002, // Section Flags: 2
0};
