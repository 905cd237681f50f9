// Normal maps from height maps: central differences to the right and upward neighbours, wrapping
// at the edges, encoded as n * 0.5 + 0.5 with the "up" axis in green.
#include <cmath>
#include <new>

#include "TextureWalk.h"

namespace yoltexlib
{

    // Built so that src and dst may be the same image: rows are handled from the last to the
    // first, and the heights that would be overwritten too early are saved beforehand. Returns
    // false when the row buffer cannot be allocated, with dst untouched, and true for an empty
    // image.
    bool TextureBumpmap(const Pixel<float32> *src, Pixel<float32> *dst, unsigned int width, unsigned int height,
                        float scale)
    {
        if (width == 0 || height == 0)
            return true;
        // Heights of the last row: row 0 wraps to it after it has been overwritten.
        float *lastRow = new (std::nothrow) float[width];
        if (lastRow == nullptr)
            return false;
        const Pixel<float32> *last = src + static_cast<std::size_t>(height - 1) * width;
        for (unsigned int x = 0; x < width; ++x)
            lastRow[x] = last[x][2];

        // Row y reads row y - 1, so going downwards in y keeps that row's heights intact until
        // they are used. The test before the decrement ends the unsigned loop after row 0.
        for (unsigned int y = height; y-- > 0;)
        {
            const Pixel<float32> *row = src + static_cast<std::size_t>(y) * width;
            const Pixel<float32> *above = y > 0 ? row - width : nullptr;
            // In place, the pixel at x = 0 is overwritten first, yet the last column wraps to its
            // height.
            const long double first = row[0][2];
            Pixel<float32> *out = dst + static_cast<std::size_t>(y) * width;
            for (unsigned int x = 0; x < width; ++x)
            {
                const long double h = row[x][2];
                const long double hx = x + 1 < width ? static_cast<long double>(row[x + 1][2]) : first;
                const long double hy = above != nullptr ? static_cast<long double>(above[x][2]) : lastRow[x];
                const long double dx = (hx - h) * scale;
                const long double dy = (hy - h) * scale;
                // A flat area has dx = dy = 0, giving the vector (0, 0.25, 0) and the colour (0.5,
                // 1, 0.5). A rise of 0.5 to the right at scale 1 gives nz = -0.25, so blue falls
                // to about 0.146 and green to about 0.854.
                const long double nx = 0.5L * dy, ny = 0.25L, nz = -0.5L * dx;
                // The constant ny keeps the length at 0.25 or more for finite heights, so the
                // divisions below never meet zero.
                const long double len = std::sqrt(nx * nx + ny * ny + nz * nz);
                out[x][0] = static_cast<float32>(nx / len * 0.5L + 0.5L);
                out[x][1] = static_cast<float32>(ny / len * 0.5L + 0.5L);
                out[x][2] = static_cast<float32>(nz / len * 0.5L + 0.5L);
                out[x][3] = 1.0f;
            }
        }
        delete[] lastRow;
        return true;
    }

    void YOLTextureUtilities::NormalMap(CYOLTextureHeader &header, CYOLTextureData &data, float fScale)
    {
        if (header.getPixelType() != ePT_A32B32G32R32F)
            throw YOLException("Normal map generation requires float precision data.");
        checkTexture(header, data);
        const std::size_t surfaceSize = header.getSurfaceSize();
        for (unsigned int s = 0; s < header.getNumSurfaces(); ++s)
        {
            Pixel<float32> *p = reinterpret_cast<Pixel<float32> *>(data.getData() + s * surfaceSize);
            // Passing p twice relies on the in-place order of TextureBumpmap. Just the top level
            // of a surface is converted; its MIP levels keep their contents.
            TextureBumpmap(p, p, header.getWidth(), header.getHeight(), fScale);
        }
    }

} // namespace yoltexlib
