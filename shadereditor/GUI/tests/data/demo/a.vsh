attribute vec4 position;
attribute vec2 texcoord;
uniform mat4 mvp;
varying vec2 uv;

void main()
{
    uv = texcoord * 0.5 + 0.5;
    gl_Position = mvp * position;
}
