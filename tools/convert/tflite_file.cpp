/*
 * Copies the contents of a .tflite flatbuffer into a TfModel in one pass. Operator codes and
 * buffers are read first, then the tensors of the single subgraph, then its operators, because the
 * later steps check their indices against the tables filled before them. Shapes, names and weight
 * bytes become owned copies, while the builtin options stay as views into the file's bytes, which
 * is why the model holds on to the buffer. An index outside its table ends the read with a
 * ConvertError.
 */
#include "tools/convert/tflite_file.h"

#include <algorithm>

namespace fx {
namespace {

// The range is checked against the file before the pointers are formed. The elements are single
// bytes, so v.size serves as the byte length too.
std::vector<uint8_t> byteList(const FbBuffer& file, const FbVector& v) {
    file.require(v.start, v.size);
    return std::vector<uint8_t>(file.data() + v.start, file.data() + v.start + v.size);
}

}  // namespace

TfModel readTfModel(std::vector<uint8_t> bytes) {
    TfModel model;
    auto file = std::make_shared<const FbBuffer>(std::move(bytes));
    model.file = file;
    // A flatbuffer's identifier sits in bytes 4 to 7, so the size test has to come before the
    // identifier is read.
    if (file->size() < 8 || file->identifier() != "TFL3")
        throw ConvertError("not a .tflite file (identifier TFL3 missing)");
    const FbTable root = file->root();

    const FbVector codes = root.vector(1);
    std::vector<int32_t> builtins(codes.size);
    std::vector<std::string> customs(codes.size);
    for (uint32_t i = 0; i < codes.size; ++i) {
        // The larger of the two code fields is taken, so 17 beside 0 gives 17 whichever field
        // holds it.
        const FbTable code = codes.table(i);
        // Old files keep the code in the int8 field 0, new ones in the int32 field 3.
        builtins[i] = int32_t(std::max(code.integer(0, 1, true), code.integer(3, 4, true)));
        customs[i] = code.string(1);
    }

    const FbVector buffers = root.vector(4);
    for (uint32_t i = 0; i < buffers.size; ++i) model.buffers.push_back(byteList(*file, buffers.table(i).vector(0)));

    const FbVector subgraphs = root.vector(2);
    if (subgraphs.size != 1) throw ConvertError("expected one subgraph, found " + std::to_string(subgraphs.size));
    const FbTable graph = subgraphs.table(0);
    model.inputs = graph.int32List(1);
    model.outputs = graph.int32List(2);

    const FbVector tensors = graph.vector(0);
    for (uint32_t i = 0; i < tensors.size; ++i) {
        const FbTable t = tensors.table(i);
        TfTensor tensor;
        tensor.shape = t.int32List(0);
        tensor.type = int32_t(t.integer(1, 1, true));
        tensor.buffer = uint32_t(t.integer(2, 4, false));
        tensor.name = t.string(3);
        if (tensor.buffer >= model.buffers.size())
            throw ConvertError("tensor '" + tensor.name + "' names a missing buffer");
        model.tensors.push_back(std::move(tensor));
    }

    const FbVector ops = graph.vector(3);
    for (uint32_t i = 0; i < ops.size; ++i) {
        const FbTable o = ops.table(i);
        TfOperator op;
        const int64_t code = o.integer(0, 4, false);
        if (code < 0 || uint64_t(code) >= builtins.size())
            throw ConvertError("operator " + std::to_string(i) + " names a missing operator code");
        op.builtin = builtins[size_t(code)];
        op.customCode = customs[size_t(code)];
        op.inputs = o.int32List(1);
        op.outputs = o.int32List(2);
        // An input may be -1, TFLite's mark for an optional input left out, so users of op.inputs
        // must test for it before indexing tensors. Outputs have no such case.
        for (int32_t t : op.inputs)
            if (t < -1 || t >= int32_t(model.tensors.size()))
                throw ConvertError("operator " + std::to_string(i) + " reads a missing tensor");
        for (int32_t t : op.outputs)
            if (t < 0 || t >= int32_t(model.tensors.size()))
                throw ConvertError("operator " + std::to_string(i) + " writes a missing tensor");
        op.hasOptions = o.has(4);
        if (op.hasOptions) op.options = o.table(4);
        op.customOptions = byteList(*file, o.vector(5));
        model.ops.push_back(std::move(op));
    }
    // The graph's own lists were read before the tensors, so they can be checked only now.
    for (int32_t t : model.inputs)
        if (t < 0 || t >= int32_t(model.tensors.size())) throw ConvertError("graph input names a missing tensor");
    for (int32_t t : model.outputs)
        if (t < 0 || t >= int32_t(model.tensors.size())) throw ConvertError("graph output names a missing tensor");
    return model;
}

}  // namespace fx
