#pragma once

// Element-wise kernels on float blocks. The middle word names the operation (Set,
// Mul, Mix, Spl, Xfd, Lmt), the suffix whether the destination is overwritten (Rep)
// or accumulated (Add). A gain given as (g, s) ramps linearly over the block; the
// ramp is computed in four lanes so that results are reproducible to the bit.
// Sources and destinations may be the same buffer. n <= 0 does nothing.

void wlib_buf_SetRep(float c, float* d, int n);
void wlib_buf_SetRep(const float* x, float* d, int n);
void wlib_buf_SetRep(float c0, float c1, float* d0, float* d1, int n);
void wlib_buf_SetRep(const float* x, const float* y, float* d0, float* d1, int n);
void wlib_buf_SetAdd(float c0, float c1, float* d0, float* d1, int n);
void wlib_buf_SetAdd(const float* x, const float* y, float* d0, float* d1, int n);

void wlib_buf_MulRep(const float* x, float g, float* d, int n);
void wlib_buf_MulRep(const float* x, float g, float s, float* d, int n);
void wlib_buf_MulRep(const float* a, const float* b, float* d, int n);
void wlib_buf_MulRep(const float* x, float gx, const float* y, float gy, float* d0, float* d1,
                     int n);
void wlib_buf_MulRep(const float* x, float gx, float sx, const float* y, float gy, float sy,
                     float* d0, float* d1, int n);

void wlib_buf_MulAdd(const float* x, float g, float* d, int n);
void wlib_buf_MulAdd(const float* x, float g, float s, float* d, int n);
void wlib_buf_MulAdd(const float* a, const float* b, float* d, int n);
void wlib_buf_MulAdd(const float* x, float gx, const float* y, float gy, float* d0, float* d1,
                     int n);
void wlib_buf_MulAdd(const float* x, float gx, float sx, const float* y, float gy, float sy,
                     float* d0, float* d1, int n);

void wlib_buf_MixRep(const float* a, float ga, const float* b, float gb, float* d, int n);
void wlib_buf_MixRep(const float* a, float ga, float sa, const float* b, float gb, float sb,
                     float* d, int n);
void wlib_buf_MixAdd(const float* a, float ga, const float* b, float gb, float* d, int n);
void wlib_buf_MixAdd(const float* a, float ga, float sa, const float* b, float gb, float sb,
                     float* d, int n);

void wlib_buf_SplRep(const float* x, float g0, float g1, float* d0, float* d1, int n);

// Cross-mix: d0 = p*x + t*y, d1 = q*x + r*y (each source's first gain stays on its side).
void wlib_buf_XfdRep(const float* x, float p, float q, const float* y, float r, float t, float* d0,
                     float* d1, int n);
void wlib_buf_XfdRep(const float* x, float p, float dp, float q, float dq, const float* y, float r,
                     float dr, float t, float dt, float* d0, float* d1, int n);
void wlib_buf_XfdAdd(const float* x, float p, float q, const float* y, float r, float t, float* d0,
                     float* d1, int n);
void wlib_buf_XfdAdd(const float* x, float p, float dp, float q, float dq, const float* y, float r,
                     float dr, float t, float dt, float* d0, float* d1, int n);

// Clips against lo first, then against hi.
void wlib_buf_LmtRep(const float* x, float lo, float hi, float* d, int n);
