#include "fbx/FbxAnimStack.h"

#include <assimp/anim.h>

#include <cmath>
#include <cstring>

#include "fbx/FbxNode.h"
#include "fbx/FbxScene.h"

namespace {

// The reader keeps a stack's keys relative to its start, so the stack's own time starts at 0.
constexpr double kDefaultTicksPerSecond = 25.0;   // what the reader means by 0

bool IsPositiveFinite(double value) { return std::isfinite(value) && value > 0.0; }

// The rate keys are evaluated at. A rate that is no rate (infinite, not a number, negative) also
// falls back to the default, so that the stack's only time, 0, is tick 0 rather than NaN.
double TicksPerSecond(const aiAnimation* source)
{
    return IsPositiveFinite(source->mTicksPerSecond) ? source->mTicksPerSecond : kDefaultTicksPerSecond;
}

// The stack's length in seconds. A file may declare a rate or a span the reader turns into
// infinities or NaN (an infinite custom frame rate, say): the span is then empty, not NaN seconds.
double SpanSeconds(const aiAnimation* source)
{
    const double rate = source->mTicksPerSecond == 0.0 ? kDefaultTicksPerSecond : source->mTicksPerSecond;
    if (!IsPositiveFinite(rate) || !IsPositiveFinite(source->mDuration)) return 0.0;
    const double seconds = source->mDuration / rate;
    return std::isfinite(seconds) ? seconds : 0.0;
}

template <class Key>
size_t FindSegment(const Key* keys, unsigned count, double ticks)
{
    // The last key whose time is not after `ticks`; keys are in time order.
    size_t low = 0;
    size_t high = count;
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        if (keys[middle].mTime <= ticks) low = middle;
        else high = middle;
    }
    return low;
}

template <class Key>
double Factor(const Key* keys, unsigned count, double ticks, size_t& index)
{
    index = FindSegment(keys, count, ticks);
    if (index + 1 >= count || ticks <= keys[index].mTime) return 0.0;
    const double span = keys[index + 1].mTime - keys[index].mTime;
    // Keys at NaN ticks (a rate the reader multiplied into them) give no span either.
    if (!(span > 0.0)) return 0.0;
    return (ticks - keys[index].mTime) / span;
}

void InterpolateVector(const aiVectorKey* keys, unsigned count, double ticks, double fallback, double out[3])
{
    if (count == 0) {
        out[0] = out[1] = out[2] = fallback;
        return;
    }
    size_t i = 0;
    const double f = Factor(keys, count, ticks, i);
    const aiVector3D& a = keys[i].mValue;
    if (f == 0.0) {
        out[0] = a.x;
        out[1] = a.y;
        out[2] = a.z;
        return;
    }
    const aiVector3D& b = keys[i + 1].mValue;
    out[0] = a.x + (static_cast<double>(b.x) - a.x) * f;
    out[1] = a.y + (static_cast<double>(b.y) - a.y) * f;
    out[2] = a.z + (static_cast<double>(b.z) - a.z) * f;
}

// (w, x, y, z), normalised spherical interpolation along the shorter arc.
void InterpolateRotation(const aiQuatKey* keys, unsigned count, double ticks, double out[4])
{
    if (count == 0) {
        out[0] = 1.0;
        out[1] = out[2] = out[3] = 0.0;
        return;
    }
    size_t i = 0;
    const double f = Factor(keys, count, ticks, i);
    const aiQuaternion& a = keys[i].mValue;
    double q[4] = {a.w, a.x, a.y, a.z};
    if (f != 0.0) {
        const aiQuaternion& b = keys[i + 1].mValue;
        double r[4] = {b.w, b.x, b.y, b.z};
        double cosine = q[0] * r[0] + q[1] * r[1] + q[2] * r[2] + q[3] * r[3];
        if (cosine < 0.0) {
            cosine = -cosine;
            for (double& v : r) v = -v;
        }
        double sa = 1.0 - f;
        double sb = f;
        if (1.0 - cosine > 1e-9) {
            const double angle = std::acos(cosine);
            const double sine = std::sin(angle);
            sa = std::sin((1.0 - f) * angle) / sine;
            sb = std::sin(f * angle) / sine;
        }
        for (int k = 0; k < 4; ++k) q[k] = sa * q[k] + sb * r[k];
    }
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length > 0.0)
        for (double& v : q) v /= length;
    for (int k = 0; k < 4; ++k) out[k] = q[k];
}

}  // namespace

FbxAnimStack::FbxAnimStack(FbxScene* scene, const aiAnimation* source)
    : m_name(source->mName.C_Str()), m_source(source),
      m_ticksPerSecond(TicksPerSecond(source))
{
    m_span.start.SetSecondDouble(0.0);
    m_span.stop.SetSecondDouble(SpanSeconds(source));

    m_channels.assign(static_cast<size_t>(scene->GetNodeCount()), nullptr);
    for (unsigned c = 0; c < source->mNumChannels; ++c) {
        const aiNodeAnim* channel = source->mChannels[c];
        if (channel == nullptr) continue;
        FbxNode* node = scene->FindNode(channel->mNodeName.C_Str());
        if (node != nullptr && m_channels[static_cast<size_t>(node->GetIndex())] == nullptr)
            m_channels[static_cast<size_t>(node->GetIndex())] = channel;
    }
}

uint64_t FbxAnimStack::GetKeyCount() const
{
    uint64_t keys = 0;
    for (unsigned c = 0; c < m_source->mNumChannels; ++c) {
        const aiNodeAnim* channel = m_source->mChannels[c];
        if (channel != nullptr)
            keys += uint64_t{channel->mNumPositionKeys} + channel->mNumRotationKeys + channel->mNumScalingKeys;
    }
    return keys;
}

bool FbxAnimStack::EvaluateLocal(int nodeIndex, FbxTime time, FbxAMatrix& local) const
{
    if (nodeIndex < 0 || static_cast<size_t>(nodeIndex) >= m_channels.size()) return false;
    const aiNodeAnim* channel = m_channels[static_cast<size_t>(nodeIndex)];
    if (channel == nullptr) return false;

    const double ticks = time.GetSecondDouble() * m_ticksPerSecond;
    double t[3];
    double s[3];
    double q[4];
    InterpolateVector(channel->mPositionKeys, channel->mNumPositionKeys, ticks, 0.0, t);
    InterpolateVector(channel->mScalingKeys, channel->mNumScalingKeys, ticks, 1.0, s);
    InterpolateRotation(channel->mRotationKeys, channel->mNumRotationKeys, ticks, q);

    const double w = q[0], x = q[1], y = q[2], z = q[3];
    // Rotation as acting on column vectors, R[row][column].
    const double r[3][3] = {
        {1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
        {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
        {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)},
    };
    // Scale, then rotate, then translate; the rows of the result hold the scaled basis vectors.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) local.mData[row][column] = r[column][row] * s[row];
        local.mData[row][3] = 0.0;
    }
    for (int column = 0; column < 3; ++column) local.mData[3][column] = t[column];
    local.mData[3][3] = 1.0;
    return true;
}
