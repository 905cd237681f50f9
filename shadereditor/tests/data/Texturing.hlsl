// A textured vertex and pixel shader pair in HLSL.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
Texture2D BaseTexture;
SamplerState BaseSampler
{
    Filter = MIN_MAG_MIP_LINEAR;
};

struct VS_OUTPUT
{
    float4 Position : SV_POSITION;
    float2 UV : TEXCOORD0;
};

VS_OUTPUT VSMain(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Position = mul(pos, WorldViewProj);
    o.UV = uv * 2.0e0 - .5;
    return o;
}

FLOAT4 PSMain(VS_OUTPUT input) : SV_Target
{
    return BaseTexture.Sample(BaseSampler, input.UV) * saturate(1.5f);
}
