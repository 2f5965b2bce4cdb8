/*
 * Turns a "Transform" element into a matrix. The name of a child picks a row of a keyword table,
 * which says which Point3 of a TransformParts it fills, from which attributes and in what unit; a
 * uniform scale is read apart. The children only overwrite components, and the matrix is composed
 * once, after the last child. Two commands for the same part therefore do not add up: the later
 * one wins.
 */
#include "loader/readers/transform_reader.h"

#include <array>

#include "foundation/numeric.h"
#include "loader/readers/attributes.h"

namespace dioramix {
namespace {

/// A child of a "Transform", which writes one part of it.
struct Command {
  Point3 TransformParts::*part;
  std::array<std::string_view, 3> attributes;
  std::string_view incomplete;
  float unit = 1;
};

constexpr Command kTranslate = {&TransformParts::translation, {"x", "y", "z"}, "position is not fully specified"};

// "Rotate" and "Orient" fill the same part, which holds radians: "Rotate" with x="180" stores
// about 3.1416, while "Orient" stores its number as it stands.
constexpr Keyword<Command> kCommands[] = {
    {"Translate", kTranslate},
    {"Position", kTranslate},
    {"Rotate", {&TransformParts::rotation, {"x", "y", "z"}, "rotation is not fully specified", kRadiansPerDegree}},
    {"Orient", {&TransformParts::rotation, {"x", "y", "z"}, "rotation is not fully specified"}},
    {"Scale", {&TransformParts::scale, {"x", "y", "z"}, "scale is not fully specified"}},
    {"Shear", {&TransformParts::shear, {"xy", "yz", "xz"}, "shear is not fully specified"}},
};

bool ReadUniformScale(const KLRXmlNode& element, TransformParts& parts) {
  const std::optional<float> factor = element.GetFloatAttribute("Uniform");
  if (factor) parts.scale = {*factor, *factor, *factor};
  return factor.has_value();
}

bool ReadCommand(LoadState& load, const KLRXmlNode& element, TransformParts& parts) {
  element.MarkRead();
  // The number of attributes chooses the form of a scale, and any other number is ignored. Stored scenes rely on it.
  if (element.GetName() == "Scale" && element.GetAttributeCount() != 3) {
    // With one attribute it must be "Uniform", or the answer is false without an error line. With
    // none, two or more than three, the scale stays as it is and the command counts as complete.
    return element.GetAttributeCount() != 1 || ReadUniformScale(element, parts);
  }

  const std::optional<Command> command = FindKeyword(kCommands, element.GetName());
  if (!command) {
    load.ReportError(element, "unknown transformation command");
    return false;
  }

  Point3& part = parts.*command->part;
  const std::array<float*, 3> components = {&part.x, &part.y, &part.z};
  bool complete = true;
  for (size_t i = 0; i < components.size(); ++i) {
    const std::optional<float> value = element.GetFloatAttribute(command->attributes[i]);
    // A missing component keeps its former value, and the others are still stored.
    if (value) *components[i] = *value * command->unit;
    complete &= value.has_value();
  }
  if (!complete) load.ReportError(element, command->incomplete);
  return complete;
}

}  // namespace

bool ReadTransform(LoadState& load, const KLRXmlNode& element, Matrix34& matrix) {
  element.MarkRead();
  TransformParts parts;
  bool complete = true;
  // The &= has no short circuit, so the children after a bad one are read and reported too.
  for (const KLRXmlNode& child : load.Children(element)) complete &= ReadCommand(load, child, parts);

  // An absent "Identity" is an empty optional, which does not equal 0, so the former matrix is
  // replaced.
  matrix = element.GetIntAttribute("Identity") == 0 ? matrix * parts.ToMatrix() : parts.ToMatrix();
  return complete;
}

void ReadInstanceTransform(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance) {
  const std::string_view type = element.GetAttribute("Type");
  const bool applies = type.empty() || type == "current";
  if (!applies && type != "reset") return;

  Matrix34 matrix = instance.GetLocalMatrix();
  ReadTransform(load, element, matrix);
  if (applies) instance.SetLocalMatrix(matrix);
}

}  // namespace dioramix
