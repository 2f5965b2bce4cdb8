#pragma once

#include "media/reader_interfaces.h"

namespace dioramix {

/// The codec class and its codec in one: an IStreamCodecClass and IStreamCodec (media/reader_interfaces.h), asked for
/// by IStreamCodecClass::kId as a class id; make it with CreateObject<StreamCodec>. The readers here share no state
/// between pictures, so it holds none.
class StreamCodec : public Implements<StreamCodec, IStreamCodecClass, IStreamCodec> {
 public:
  ComPtr<IStreamCodec> GetCodec() override { return this; }
  void Shutdown() override {}
};

}  // namespace dioramix
