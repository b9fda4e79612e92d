#pragma once

// basisdump's picture: a 618 x 473 PNG of one basis function at 2^14, 2^20
// and 2^23 samples, from the samples to the encoded file. Needs the
// application object to exist.
void RegisterPictureBenchmarks();

// The picture table, from the times the picture benchmarks recorded; prints
// nothing when none ran.
void PrintPictureTable();
