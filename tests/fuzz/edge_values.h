#pragma once

// Values at the edges of the double and Extended ranges, where the engine's
// fast step changes its way of holding samples and where narrowing to double
// overflows or loses bits: the largest doubles and their neighbours, values
// just past the double range (forward steps over large samples make them),
// subnormals of both formats, signed zeros, infinities and NaN payloads.
//
// Each value is an anchor from a fixed table and a signed offset of a few
// units in the last place, counted across binade boundaries, so that a
// mutation of one byte walks along the number line near the anchor. Above
// the largest finite value the offsets run on into infinity and the NaN
// payloads.

#include <cstdint>

#include "QTX_extended.h"
#include "byte_reader.h"

// anchor byte: table index and sign; offset: signed units in the last place.
double EdgeDouble(std::uint8_t anchor, std::int8_t offset);
Extended EdgeExtended(std::uint8_t anchor, std::int8_t offset);

// Any Extended the engine can hold, from 10 raw bytes: the explicit integer
// bit is set exactly when the exponent is non-zero (x87 arithmetic never
// produces the other encodings).
Extended CanonicalExtended(std::uint64_t significand, std::uint16_t signAndExponent);

// The value selectors shared by the fuzz targets. An element value: s < 64
// picks from a short table of special doubles, s < 112 an edge value (two
// more bytes), s < 128 the integer s - 120, else the next 8 bytes as a raw
// double.
double DrawDouble(ByteReader& in);
// An Extended sample: s < 192 an edge value (one more byte of offset),
// s < 224 the integer s - 208, else 10 raw bytes made canonical.
Extended DrawExtended(ByteReader& in);
