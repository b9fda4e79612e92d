#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include "picture_difference.h"

// Two pictures with the same pixels, or how many differ and the first of
// them, row by row from the top left.
inline ::testing::AssertionResult SamePicture(const QImage& expected, const QImage& actual) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << " x " << actual.height() << ", expected "
               << expected.width() << " x " << expected.height();
    const TPictureDifference difference = PictureDifference(expected, actual, expected.rect());
    if (difference.Count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << difference.Count << " pixels differ, the first at (" << difference.First.x() << ", "
           << difference.First.y() << ")";
}
