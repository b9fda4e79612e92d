#pragma once

#include <QIODevice>

// Writes straight to a file descriptor it does not own. A failed write
// leaves the system's reason (strerror) as the device's errorString, which
// QFile does not give for a descriptor it was handed.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int descriptor = -1) : descriptor_(descriptor) {}

    // Opens for writing on `descriptor`; false, with the reason, if it is not open.
    bool OpenFor(int descriptor);
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int descriptor_;
};
