// The Garmin USB device on libusb-1.0: the first device of vendor 0x091E, its
// interface 0 claimed, with one bulk-in, one bulk-out and one interrupt-in pipe.
// libusb's synchronous transfers cancel a transfer whose time-out expires.
#include "gps/garmin_usb.h"
#include "gps/receiver_shared.h"

#include <libusb-1.0/libusb.h>

namespace {

constexpr std::uint16_t kGarminVendor = 0x091E;

// Owns the libusb context and the device handle. The context is created by the first Open and
// lives until destruction, so the device can be closed and reopened; a non-null handle_ is what
// counts as open.
class TLibUsbGarminDevice : public TGarminUsbDevice {
public:
    ~TLibUsbGarminDevice() override {
        // The handle must be closed before its context is released.
        Close();
        if (context_) libusb_exit(context_);
    }

    bool Open() override {
        if (handle_) return true;
        if (!context_ && libusb_init(&context_) != 0) {
            // Keeps the destructor from releasing a context that was never made, and lets a later
            // Open try again.
            context_ = nullptr;
            return false;
        }
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(context_, &list);
        // An error gives a negative count, which skips the loop. The search stops at the first
        // unit that is opened and claimed.
        for (ssize_t i = 0; i < count && !handle_; ++i) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(list[i], &descriptor) != 0 ||
                descriptor.idVendor != kGarminVendor)
                continue;
            if (libusb_open(list[i], &handle_) != 0) {
                GpsTrace("libusb_open failed for the Garmin device\n");
                handle_ = nullptr;
                continue;
            }
            // Close sets handle_ back to null, so the loop goes on to the next Garmin unit.
            if (!Claim(list[i])) Close();
        }
        // The 1 also drops the list's device references; an open handle holds its own.
        if (list) libusb_free_device_list(list, 1);
        return handle_ != nullptr;
    }

    void Close() override {
        // Makes repeated calls harmless, as from the destructor after an explicit Close.
        if (!handle_) return;
        libusb_release_interface(handle_, 0);
        libusb_close(handle_);
        handle_ = nullptr;
        packetSize_ = 0;
    }

    bool IsOpen() const override { return handle_ != nullptr; }
    std::uint32_t PacketSize() const override { return packetSize_; }

    int InterruptRead(std::uint8_t* buffer, int capacity, int timeoutMs) override {
        int done = 0;
        const int r = libusb_interrupt_transfer(handle_, interruptIn_, buffer, capacity, &done,
                                                static_cast<unsigned>(timeoutMs));
        return Result(r, done);
    }

    int BulkRead(std::uint8_t* buffer, int capacity, int timeoutMs) override {
        int done = 0;
        const int r =
            libusb_bulk_transfer(handle_, bulkIn_, buffer, capacity, &done, static_cast<unsigned>(timeoutMs));
        return Result(r, done);
    }

    int BulkWrite(const std::uint8_t* bytes, int length, int timeoutMs) override {
        int done = 0;
        // Gives libusb a valid address for the empty write that SendPacket makes with a null
        // pointer; with length 0 the byte is not sent.
        std::uint8_t none = 0;
        const int r =
            libusb_bulk_transfer(handle_, bulkOut_, bytes ? const_cast<std::uint8_t*>(bytes) : &none, length,
                                 &done, static_cast<unsigned>(timeoutMs));
        return Result(r, done);
    }

private:
    // The byte count is returned only for a completed transfer, so callers can tell 0 bytes from
    // the negative codes.
    static int Result(int r, int done) {
        if (r == LIBUSB_ERROR_TIMEOUT) return kTimedOut; // bytes of a cancelled transfer do not count
        if (r != 0) {
            GpsTrace("libusb transfer failed: %s\n", libusb_error_name(r));
            return kFailed;
        }
        return done;
    }

    bool Claim(libusb_device* device) {
        // A kernel driver holding the interface is detached on claiming and attached again on
        // release. The result is ignored because some platforms lack this; the claim below
        // decides.
        libusb_set_auto_detach_kernel_driver(handle_, 1);
        if (libusb_claim_interface(handle_, 0) != 0) return false;
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(device, &config) != 0) return false;
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
            const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                const int kind = ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
                // The top bit of the address is the direction: 0x81 is endpoint 1 in, 0x02
                // endpoint 2 out.
                const bool in = (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
                if (kind == LIBUSB_TRANSFER_TYPE_BULK && in) bulkIn_ = ep.bEndpointAddress;
                if (kind == LIBUSB_TRANSFER_TYPE_BULK && !in) {
                    bulkOut_ = ep.bEndpointAddress;
                    // SendPacket uses this size to decide whether a transfer needs an empty write
                    // after it.
                    packetSize_ = ep.wMaxPacketSize;
                }
                if (kind == LIBUSB_TRANSFER_TYPE_INTERRUPT && in) interruptIn_ = ep.bEndpointAddress;
            }
        }
        // Frees the descriptors that alt and ep refer to, so the addresses are copied into members
        // before this.
        libusb_free_config_descriptor(config);
        // Zero can mean not found because endpoint 0 is the control pipe. If one pipe is missing,
        // Open closes the unit.
        return bulkIn_ != 0 && bulkOut_ != 0 && interruptIn_ != 0;
    }

    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    std::uint8_t bulkIn_ = 0;
    std::uint8_t bulkOut_ = 0;
    std::uint8_t interruptIn_ = 0;
    std::uint32_t packetSize_ = 0;
};

} // namespace

// The USB bus is not touched until Open is called.
std::unique_ptr<TGarminUsbDevice> MakeLibUsbGarminDevice() {
    return std::make_unique<TLibUsbGarminDevice>();
}
