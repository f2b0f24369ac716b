// Plain description of one Conv / DepthwiseConv call, shared by the vector
// paths (which are compiled with different target flags and so see no
// library containers).
#pragma once
#include "nn/tensor.h"

namespace fx {

struct ConvArgs {
    const float* weights;  // Conv [kh][kw][Cin][Cout]; DepthwiseConv [kh][kw][C]
    const float* bias;     // Cout values
    TensorIn in;
    TensorOut out;
    int kernelH, kernelW, strideH, strideW, padTop, padLeft;
};

void convolveGeneric(const ConvArgs& a);
void depthwiseConvolveGeneric(const ConvArgs& a);
#if defined(ORBFX_X86_PATHS)
void convolveAvx2(const ConvArgs& a);
void convolveAvx512(const ConvArgs& a);
void depthwiseConvolveAvx2(const ConvArgs& a);
void depthwiseConvolveAvx512(const ConvArgs& a);
#endif

}  // namespace fx
