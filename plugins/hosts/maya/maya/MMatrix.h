// MMatrix of the Maya stand-in: a 4x4 double matrix for row vectors (a point is transformed as
// p * M; the translation is row 3). Default-constructed as the identity.
#pragma once

class MMatrix
{
public:
    MMatrix()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] = r == c ? 1.0 : 0.0;
    }

    const double *operator[](unsigned int nRow) const { return matrix[nRow]; }
    double *operator[](unsigned int nRow) { return matrix[nRow]; }
    double operator()(unsigned int nRow, unsigned int nColumn) const { return matrix[nRow][nColumn]; }

    // The product that applies this matrix first, then s.
    MMatrix operator*(const MMatrix &s) const
    {
        MMatrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double f = 0.0;
                for (int k = 0; k < 4; ++k)
                    f += matrix[r][k] * s.matrix[k][c];
                m.matrix[r][c] = f;
            }
        return m;
    }

    // The determinant of the upper-left 3x3 part.
    double det3x3() const
    {
        const double(&m)[4][4] = matrix;
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }

    double matrix[4][4];
};
