#include "component/property_type.h"

namespace dioramix {

int32_t SizeOfType(PropertyTypeCode type) {
  using namespace property_type;
  switch (type) {
    case kBool:
    case kChar: return 1;
    case kInt:
    case kUint:
    case kReal: return 4;
    case kPoint2: return sizeof(Point2);
    case kPoint3: return sizeof(Point3);
    case kIntRect: return sizeof(Rect);
    case kRect: return sizeof(FloatRect);
    case kQuat: return sizeof(Quat);
    case kMatrix: return sizeof(Matrix34);
    case kPointer:
    case kObject: return sizeof(void*);
    case kBitmap: return kSurfaceDescSize;
    default: return -1;
  }
}

std::string_view ReadText(ConstBytes bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.substr(0, text.find('\0'));
}

bool WriteText(std::string_view text, Bytes bytes) {
  if (bytes.size() <= text.size()) return false;
  bytes[text.copy(reinterpret_cast<char*>(bytes.data()), text.size())] = std::byte{0};
  return true;
}

}  // namespace dioramix
