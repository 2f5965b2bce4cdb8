#include "foundation/matrix34.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

/// Inverses and decompositions subtract nearly equal products, so they work in double precision.
struct Vector {
  double x = 0;
  double y = 0;
  double z = 0;
};

Vector Widen(Point3 p) { return {p.x, p.y, p.z}; }
Point3 Narrow(Vector v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector operator*(double s, Vector v) { return {s * v.x, s * v.y, s * v.z}; }
Vector operator/(Vector v, double s) { return {v.x / s, v.y / s, v.z / s}; }
double Dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Cross(Vector a, Vector b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vector v) { return std::sqrt(Dot(v, v)); }

/// Turns the axis `from` towards the axis `to` in every row.
void Turn(Matrix34& matrix, size_t from, size_t to, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (size_t row = 0; row < 12; row += 3) {
    const double a = matrix[row + to];
    const double b = matrix[row + from];
    matrix[row + to] = static_cast<float>(c * a + s * b);
    matrix[row + from] = static_cast<float>(c * b - s * a);
  }
}

using Frame = std::array<Vector, 3>;

/// Makes `axis` a unit vector and answers its length. When all that is left of a row of length `rowLength` is rounding
/// noise, the axis has collapsed: it becomes zero, as does the answer.
double Normalize(Vector& axis, double rowLength) {
  constexpr double kNoise = 1e-12;
  const double length = Length(axis);
  const bool collapsed = length <= rowLength * kNoise;
  axis = collapsed ? Vector{} : axis / length;
  return collapsed ? 0 : length;
}

/// Removes from `v` its part along the unit (or zero) vector `axis` and answers the size of that part.
double RemovePart(Vector& v, Vector axis) {
  const double part = Dot(v, axis);
  v = v - part * axis;
  return part;
}

/// Gives the collapsed axes directions that make the frame right-handed, as near their own as is simple.
void CompleteFrame(Frame& frame) {
  constexpr Frame kAxes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const auto isCollapsed = [&](size_t i) { return Dot(frame[i % 3], frame[i % 3]) == 0; };
  for (size_t i = 0; i < 3; ++i) {
    const Vector next = frame[(i + 1) % 3];
    const Vector last = frame[(i + 2) % 3];
    if (!isCollapsed(i + 1) && !isCollapsed(i + 2)) {
      if (isCollapsed(i)) frame[i] = Cross(next, last);
      continue;
    }
    // At most one direction is taken, so one of two coordinate axes stands well clear of it.
    for (size_t candidate = i; isCollapsed(i); ++candidate) {
      Vector axis = kAxes[candidate % 3];
      RemovePart(axis, next);
      RemovePart(axis, last);
      if (!(Length(axis) < 0.5)) frame[i] = axis / Length(axis);
    }
  }
}

double DropNoise(double value) { return value + 1.0 == 1.0 ? 0 : value; }

Vector EulerAngles(const Frame& frame) {
  const double y = std::asin(std::clamp(-frame[0].z, -1.0, 1.0));
  if (DropNoise(std::cos(y)) == 0) {
    // At a quarter turn about y, the turns about x and z are one and the same: x takes all of it.
    return {std::atan2(DropNoise(y > 0 ? frame[1].x : -frame[1].x), DropNoise(frame[1].y)), y, 0};
  }
  return {std::atan2(DropNoise(frame[1].z), DropNoise(frame[2].z)), y,
          std::atan2(DropNoise(frame[0].y), DropNoise(frame[0].x))};
}

double WrapAngle(double angle) { return angle > kPi ? angle - kTwoPi : angle < -kPi ? angle + kTwoPi : angle; }

Vector CanonicalAngles(Vector angles) {
  if (std::abs(angles.z) > kHalfPi) {
    const double halfTurn = angles.z > 0 ? -kPi : kPi;
    angles = {angles.x + halfTurn, halfTurn - angles.y, angles.z + halfTurn};
  }
  return {WrapAngle(angles.x), WrapAngle(angles.y), angles.z};
}

}  // namespace

float Determinant3(Point3 row0, Point3 row1, Point3 row2) {
  return static_cast<float>(Dot(Widen(row0), Cross(Widen(row1), Widen(row2))));
}

float Matrix34::Determinant() const { return Determinant3(Row(0), Row(1), Row(2)); }

Matrix34 Matrix34::GetInverse() const {
  const Vector a = Widen(Row(0)), b = Widen(Row(1)), c = Widen(Row(2)), t = Widen(Translation());
  const double determinant = Dot(a, Cross(b, c));
  if (determinant == 0 || std::isinf(determinant)) return {};
  // The columns of the inverse.
  const Vector x = Cross(b, c) / determinant, y = Cross(c, a) / determinant, z = Cross(a, b) / determinant;
  return {Narrow({x.x, y.x, z.x}), Narrow({x.y, y.y, z.y}), Narrow({x.z, y.z, z.z}),
          Narrow({-Dot(t, x), -Dot(t, y), -Dot(t, z)})};
}

Box3 Matrix34::TransformBox(const Box3& box, bool flat) const {
  Box3 bounds = Box3::Around(TransformPoint(box.min));
  for (int corner = 1; corner < (flat ? 4 : 8); ++corner) bounds.Include(TransformPoint(box.Corner(corner)));
  return bounds;
}

void Matrix34::TransformPoints(float* dst, int32_t dstStride, const float* src, int32_t srcStride, int32_t count,
                               bool withTranslation) const {
  const Matrix34 matrix = *this;  // A copy cannot alias `dst`, so it stays in registers.
  const bool planar = srcStride == 2;
  for (ptrdiff_t i = 0; i < count; ++i) {
    const float* in = src + i * srcStride;
    float* out = dst + i * dstStride;
    const Point3 point = {in[0], in[1], planar ? 1 : in[2]};
    const Point3 result = withTranslation ? matrix.TransformPoint(point) : matrix.TransformVector(point);
    out[0] = result.x;
    out[1] = result.y;
    if (dstStride != 2) out[2] = planar ? 1 : result.z;
  }
}

void Matrix34::RotateX(float angle) { Turn(*this, 2, 1, angle); }

void Matrix34::RotateY(float angle) { Turn(*this, 2, 0, angle); }

void Matrix34::RotateZ(float angle) { Turn(*this, 1, 0, angle); }

void Matrix34::RotateEuler(Point3 angles) {
  RotateY(angles.x);
  RotateX(angles.y);
  RotateZ(angles.z);
}

Matrix34 TransformParts::ToMatrix() const {
  const Vector angles = Widen(rotation);
  const double sx = std::sin(angles.x), cx = std::cos(angles.x);
  const double sy = std::sin(angles.y), cy = std::cos(angles.y);
  const double sz = std::sin(angles.z), cz = std::cos(angles.z);
  const Vector r0 = {cy * cz, cy * sz, -sy};
  const Vector r1 = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy};
  const Vector r2 = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy};
  const auto [xy, yz, xz] = shear;
  return {Narrow(scale.x * r0), Narrow(scale.y * (r1 + xy * r0)), Narrow(scale.z * (r2 + yz * r1 + xz * r0)),
          translation};
}

TransformParts TransformParts::FromMatrix(const Matrix34& matrix, bool canonical) {
  Frame frame = {Widen(matrix.Row(0)), Widen(matrix.Row(1)), Widen(matrix.Row(2))};
  const Vector rowLengths = {Length(frame[0]), Length(frame[1]), Length(frame[2])};

  Vector scale;
  scale.x = Normalize(frame[0], rowLengths.x);
  const double xy = RemovePart(frame[1], frame[0]);
  scale.y = Normalize(frame[1], rowLengths.y);
  const double xz = RemovePart(frame[2], frame[0]);
  const double yz = RemovePart(frame[2], frame[1]);
  scale.z = Normalize(frame[2], rowLengths.z);

  const auto per = [](double part, double length) { return length == 0 ? 0 : part / length; };
  const Vector shear = {per(xy, scale.y), per(yz, scale.z), per(xz, scale.z)};

  CompleteFrame(frame);
  if (Dot(frame[0], Cross(frame[1], frame[2])) < 0) {
    scale = -1 * scale;
    for (Vector& axis : frame) axis = -1 * axis;
  }
  const Vector angles = EulerAngles(frame);
  return {Narrow(scale), Narrow(shear), Narrow(canonical ? CanonicalAngles(angles) : angles), matrix.Translation()};
}

}  // namespace dioramix
