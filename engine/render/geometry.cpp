/*
 * Turns lines, ellipses and rounded rectangles into triangles appended to a mesh. For a line,
 * LineBuilder drops repeated points, measures the segments, and then visits each point to add its
 * cap or joint and to settle the edges where the neighbouring quads begin and end. The quads come
 * last because they read those edges. Ellipses and rounded corners are fans around a centre
 * vertex.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1).
Vec2 LeftNormal(Vec2 d) { return {-d.y, d.x}; }

Vec2 Rotate(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The two points where a segment's quad starts or ends: left and right of the centre line.
struct Edge {
  Vec2 left, right;
};

// Holds references to the mesh and style, so it must not outlive either; AppendLine uses it as a
// temporary.
class LineBuilder {
 public:
  LineBuilder(Mesh& out, const LineStyle& style) : out_(out), style_(style) {}

  void Build(std::vector<LinePoint> pts) {
    RemoveRepeats(pts);
    // Decided after repeats are gone: a loop with fewer than three distinct points is drawn as an
    // open line.
    const bool loop = style_.loop && pts.size() >= 3;
    const size_t n = pts.size();
    if (n < 2) return;
    const size_t segments = loop ? n : n - 1;

    std::vector<Vec2> dir(segments);
    std::vector<float> len(segments);
    for (size_t s = 0; s < segments; ++s) {
      Vec2 d = pts[(s + 1) % n].position - pts[s].position;
      len[s] = d.Length();
      // RemoveRepeats has dropped neighbours closer than 1e-4, which keeps this length from being
      // zero between consecutive points.
      dir[s] = d / len[s];
    }
    // u at the start and end of every segment (the closing segment of a loop ends at the total).
    std::vector<float> uStart(segments), uEnd(segments);
    float run = 0;
    const float tile = style_.tileLength > 1e-6f ? style_.tileLength : 1.0f;
    // Lengths accumulate so the texture runs on across joints. With a tile of 2 and segments of
    // length 3 and 1, u goes 0 to 1.5, then 1.5 to 2.
    for (size_t s = 0; s < segments; ++s) {
      uStart[s] = run / tile + style_.textureOffset;
      run += len[s];
      uEnd[s] = run / tile + style_.textureOffset;
    }

    // Edges where each segment starts and ends, decided by the joint at each point.
    std::vector<Edge> segStart(segments), segEnd(segments);
    for (size_t i = 0; i < n; ++i) {
      const LinePoint& p = pts[i];
      const float hw = p.width * 0.5f;
      const bool hasIn = loop || i > 0;
      const bool hasOut = loop || i + 1 < n;
      // Wraps so that point 0 of a loop receives the closing segment: with four points, (0 + 3) %
      // 4 = 3. On an open line the end points leave through the branches below before a wrapped
      // index is used.
      const size_t in = (i + segments - 1) % segments;  // segment arriving at i
      const size_t outSeg = i % segments;               // segment leaving i
      if (!hasIn) {
        Vec2 nrm = LeftNormal(dir[outSeg]);
        segStart[outSeg] = {p.position + nrm * hw, p.position - nrm * hw};
        Cap(p, dir[outSeg], hw, uStart[outSeg], /*atStart=*/true);
        continue;
      }
      if (!hasOut) {
        Vec2 nrm = LeftNormal(dir[in]);
        segEnd[in] = {p.position + nrm * hw, p.position - nrm * hw};
        Cap(p, dir[in], hw, uEnd[in], /*atStart=*/false);
        continue;
      }
      Joint(p, hw, dir[in], dir[outSeg], std::min(len[in], len[outSeg]), uEnd[in], segEnd[in],
            segStart[outSeg]);
    }

    for (size_t s = 0; s < segments; ++s)
      Segment(segStart[s], segEnd[s], pts[s].color, pts[(s + 1) % n].color, uStart[s], uEnd[s]);
  }

 private:
  static void RemoveRepeats(std::vector<LinePoint>& pts) {
    constexpr float kEps = 1e-4f;
    std::vector<LinePoint> kept;
    kept.reserve(pts.size());
    // Compares with the last point kept, not the previous one, so a run of tiny steps still yields
    // a point once it has moved far enough.
    for (const LinePoint& p : pts)
      if (kept.empty() || (p.position - kept.back().position).SqrLength() > kEps * kEps) kept.push_back(p);
    if (kept.size() > 2 && (kept.back().position - kept.front().position).SqrLength() <= kEps * kEps)
      kept.pop_back();
    pts = std::move(kept);
  }

  // Kept inside [0, 1] against rounding: SDL's renderers refuse a whole batch of triangles when
  // a single coordinate strays past the picture, even by a millionth.
  Vec2 Uv(float u, float v) const {
    return style_.textured ? Vec2{std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)} : Vec2{};
  }
  static float Frac(float u) { return u - std::floor(u); }

  // A fan around `centre` from `from` turning by `sweep` radians, all vertices at texture column u.
  void Fan(Vec2 centre, Vec2 from, float sweep, float radius, Color c, float u, float vCentre,
           float vRim) {
    // The sign of `sweep` sets the direction of the turn; only its size matters for the number of
    // steps.
    int steps = ArcSegments(radius, std::abs(sweep), style_.maxArcError);
    // One wrapped column serves the whole fan, so no triangle of it can straddle a texture repeat.
    float tu = Frac(u);
    int mid = out_.AddVertex(centre, c, Uv(tu, vCentre));
    Vec2 arm = from - centre;
    int prev = out_.AddVertex(from, c, Uv(tu, vRim));
    for (int k = 1; k <= steps; ++k) {
      int cur = out_.AddVertex(centre + Rotate(arm, sweep * static_cast<float>(k) / static_cast<float>(steps)), c,
                               Uv(tu, vRim));
      out_.AddTriangle(mid, prev, cur);
      prev = cur;
    }
  }

  void Cap(const LinePoint& p, Vec2 d, float hw, float u, bool atStart) {
    if (style_.capVertices <= 0) return;
    Vec2 nrm = LeftNormal(d);
    // A half turn from one side to the other, passing behind the start or beyond the end.
    Vec2 from = atStart ? p.position + nrm * hw : p.position - nrm * hw;
    // Each cap vertex is an extra point on the half circle, so one gives two triangles and a
    // pointed end.
    int steps = style_.capVertices + 1;
    float tu = Frac(u);
    int mid = out_.AddVertex(p.position, p.color, Uv(tu, 0.5f));
    int prev = out_.AddVertex(from, p.color, Uv(tu, atStart ? 0.0f : 1.0f));
    for (int k = 1; k <= steps; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(steps);
      Vec2 q = p.position + Rotate(from - p.position, kPi * t);
      // v runs from the left side (0) to the right side (1), matching the edges of the segment
      // quads. The end cap starts on the right, hence the reversal.
      float v = atStart ? t : 1.0f - t;
      int cur = out_.AddVertex(q, p.color, Uv(tu, v));
      out_.AddTriangle(mid, prev, cur);
      prev = cur;
    }
  }

  // Sets where the incoming quad ends and the outgoing one starts, and fills the wedge between
  // them. For d0 = (1, 0), d1 = (0, 1) and hw = 1 around the origin, the turn is to the left, so
  // the outer side is the right: a = (0, -1), b = (1, 0), and the inner edges meet at (-1, 1).
  void Joint(const LinePoint& p, float hw, Vec2 d0, Vec2 d1, float shorter, float u, Edge& endIn,
             Edge& startOut) {
    const Vec2 n0 = LeftNormal(d0), n1 = LeftNormal(d1);
    const float cross = Vec2::Cross(d0, d1), dot = Vec2::Dot(d0, d1);
    if (std::abs(cross) < 1e-5f && dot > 0) {  // straight on: both segments share one edge
      Vec2 nrm = (n0 + n1).Normalized();
      endIn = startOut = {p.position + nrm * hw, p.position - nrm * hw};
      return;
    }
    // The outer side of the turn gets a round fan; the inner side meets at one point when the
    // neighbouring segments are long enough to reach it.
    const float outer = cross > 0 ? -1.0f : 1.0f;
    const Vec2 a = p.position + n0 * (hw * outer);
    const Vec2 b = p.position + n1 * (hw * outer);
    const float vOuter = outer > 0 ? 0.0f : 1.0f, vInner = 1.0f - vOuter;
    const float tu = Frac(u);
    Vec2 innerIn = p.position - n0 * (hw * outer);
    Vec2 innerOut = p.position - n1 * (hw * outer);
    // This is hw times the tangent of half the turn angle, the distance the inner meeting point
    // lies back along each segment. A right angle gives hw. Near a full reversal the divisor
    // vanishes, and the huge value rules out a shared point.
    const float reach = (1 + dot) > 1e-6f ? hw * std::abs(cross) / (1 + dot) : 1e30f;
    if (reach <= shorter) {
      Vec2 m = (n0 + n1).Normalized();
      // Dot(m, n1) is the cosine of half the turn, so the division stretches the offset until it
      // reaches both inner edges.
      Vec2 q = p.position - m * (outer * hw / Vec2::Dot(m, n1));
      innerIn = innerOut = q;
      // With a shared inner point the quads end on the slanted lines a-q and b-q, short of the
      // centre. These two triangles fill the gap between those lines and the fan.
      int iq = out_.AddVertex(q, p.color, Uv(tu, vInner));
      int ia = out_.AddVertex(a, p.color, Uv(tu, vOuter));
      int ip = out_.AddVertex(p.position, p.color, Uv(tu, 0.5f));
      int ib = out_.AddVertex(b, p.color, Uv(tu, vOuter));
      out_.AddTriangle(iq, ia, ip);
      out_.AddTriangle(iq, ip, ib);
    }
    Fan(p.position, a, std::atan2(cross, dot), hw, p.color, u, 0.5f, vOuter);
    // Edges are stored as left and right of the travel direction, so the outer point goes left
    // only when the turn is to the right.
    endIn = outer > 0 ? Edge{a, innerIn} : Edge{innerIn, a};
    startOut = outer > 0 ? Edge{b, innerOut} : Edge{innerOut, b};
  }

  // The quad of one segment, cut where the texture repeats so every piece maps inside [0, 1].
  void Segment(const Edge& s, const Edge& e, Color cs, Color ce, float u0, float u1) {
    std::vector<float> cuts{0.0f};
    if (style_.textured && u1 > u0) {
      // Cuts at each whole u strictly inside the segment, as fractions of its length. From u 0.5
      // to 2.25 they fall at about 0.286 and 0.857, giving the pieces 0.5 to 1, 1 to 2 and 2 to
      // 2.25.
      for (float k = std::floor(u0) + 1; k < u1; k += 1) cuts.push_back((k - u0) / (u1 - u0));
    }
    cuts.push_back(1.0f);
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      float t0 = cuts[i], t1 = cuts[i + 1];
      float ua = u0 + (u1 - u0) * t0, ub = u0 + (u1 - u0) * t1;
      // Taken at the middle of the piece because its ends may lie on whole numbers: the piece from
      // 1 to 2 subtracts 1 and maps to 0 to 1.
      float tile = std::floor((ua + ub) * 0.5f);
      Color ca = Color::Lerp(cs, ce, t0), cb = Color::Lerp(cs, ce, t1);
      int la = out_.AddVertex(Vec2::Lerp(s.left, e.left, t0), ca, Uv(ua - tile, 0));
      int ra = out_.AddVertex(Vec2::Lerp(s.right, e.right, t0), ca, Uv(ua - tile, 1));
      int lb = out_.AddVertex(Vec2::Lerp(s.left, e.left, t1), cb, Uv(ub - tile, 0));
      int rb = out_.AddVertex(Vec2::Lerp(s.right, e.right, t1), cb, Uv(ub - tile, 1));
      out_.AddTriangle(la, ra, rb);
      out_.AddTriangle(la, rb, lb);
    }
  }

  Mesh& out_;
  const LineStyle& style_;
};

}  // namespace

// Finds how many chords keep the gap to the true arc within maxError. A chord over angle s misses
// by radius * (1 - cos(s / 2)), solved here for s. Radius 10 with an error of 0.1 gives steps of
// about 0.283, so a half turn takes 12.
int ArcSegments(float radius, float radians, float maxError) {
  if (radians <= 0) return 1;
  // The formula breaks down for a tiny radius or a tolerance of zero or less, so pieces of at most
  // a quarter turn are used instead.
  if (radius <= maxError || maxError <= 0) return std::max(1, static_cast<int>(std::ceil(radians / (kPi / 2))));
  float step = 2.0f * std::acos(1.0f - maxError / radius);
  return std::clamp(static_cast<int>(std::ceil(radians / step)), 1, 64);
}

void AppendLine(Mesh& out, const std::vector<LinePoint>& points, const LineStyle& style) {
  // Build takes the points by value, so dropping repeats leaves the caller's vector as it was.
  LineBuilder(out, style).Build(points);
}

void AppendEllipse(Mesh& out, const Affine2& transform, Vec2 size, Color color, int segments) {
  segments = std::max(segments, 3);
  int centre = out.AddVertex(transform.Apply({0, 0}), color, {0.5f, 0.5f});
  int first = -1, prev = -1;
  for (int k = 0; k < segments; ++k) {
    float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
    Vec2 local{std::cos(a) * size.x * 0.5f, std::sin(a) * size.y * 0.5f};
    int cur = out.AddVertex(transform.Apply(local), color);
    if (prev >= 0) out.AddTriangle(centre, prev, cur);
    if (first < 0) first = cur;
    prev = cur;
  }
  // The loop stops short of the full circle, so the last rim vertex is joined to the first here.
  out.AddTriangle(centre, prev, first);
}

void AppendRoundedRect(Mesh& out, const Affine2& transform, Vec2 size, float radius, Color color,
                       int cornerSegments) {
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Half the shorter side is the most a corner can take. A 4x2 rectangle with radius 3 gets radius
  // 1, which rounds its short sides into half circles.
  radius = std::clamp(radius, 0.0f, std::min(hx, hy));
  if (radius <= 0) {
    int a = out.AddVertex(transform.Apply({-hx, -hy}), color, {0, 1});
    int b = out.AddVertex(transform.Apply({hx, -hy}), color, {1, 1});
    int c = out.AddVertex(transform.Apply({hx, hy}), color, {1, 0});
    int d = out.AddVertex(transform.Apply({-hx, hy}), color, {0, 0});
    out.AddTriangle(a, b, c);
    out.AddTriangle(a, c, d);
    return;
  }
  cornerSegments = std::max(cornerSegments, 1);
  // The outline is convex, so a fan from the centre covers it exactly once.
  const Vec2 centres[4] = {{hx - radius, -hy + radius}, {hx - radius, hy - radius},
                           {-hx + radius, hy - radius}, {-hx + radius, -hy + radius}};
  int centre = out.AddVertex(transform.Apply({0, 0}), color);
  int first = -1, prev = -1;
  for (int corner = 0; corner < 4; ++corner) {
    // Corners run counter-clockwise from the bottom right, in the order of `centres`; the two must
    // stay in step or the outline would cross itself.
    float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
    for (int k = 0; k <= cornerSegments; ++k) {
      float a = start + (kPi / 2) * static_cast<float>(k) / static_cast<float>(cornerSegments);
      Vec2 local = centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius;
      int cur = out.AddVertex(transform.Apply(local), color);
      // `prev` carries over from one corner to the next, so the first triangle of a new corner
      // also covers the straight side between them.
      if (prev >= 0) out.AddTriangle(centre, prev, cur);
      if (first < 0) first = cur;
      prev = cur;
    }
  }
  out.AddTriangle(centre, prev, first);
}

}  // namespace engine
