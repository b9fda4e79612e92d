/*
 * Passes what QIODevice is given straight to the descriptor, unbuffered, so that a failure
 * surfaces in the write call that met it.
 */
#include "descriptor_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool DescriptorDevice::OpenFor(int descriptor) {
    descriptor_ = descriptor;
    if (fcntl(descriptor, F_GETFL) < 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorDevice::readData(char* /*data*/, qint64 /*maxSize*/) { return -1; }

qint64 DescriptorDevice::writeData(const char* data, qint64 size) {
    qint64 written = 0;
    while (written < size) {
        const ssize_t step =
            ::write(descriptor_, data + written, static_cast<size_t>(size - written));
        // A signal that came before any byte moved is no failure; the same range is tried again.
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) {
            // A return of zero sets no errno, so it is reported as a full disk instead of being
            // retried forever.
            setErrorString(QString::fromLocal8Bit(std::strerror(step < 0 ? errno : ENOSPC)));
            return -1;
        }
        written += step;
    }
    return written;
}
