#include "desktop/client/Screenshots.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>

#include "desktop/client/ThreadQueue.h"

namespace qw::desktop {

uint32_t TakeScreenshot(HWND window, Picture* picture, HWND tipWindow, uint32_t tipId) {
    proto::ScreenshotRequest request{window, tipWindow, tipId};
    proto::ScreenshotReply reply;
    int fd = -1;
    if (!ThreadQueue::Current().Call(request, &reply, &fd)) return ERROR_PIPE_NOT_CONNECTED;
    if (reply.error != 0) {
        if (fd >= 0) close(fd);
        return reply.error;
    }
    if (fd < 0) return ERROR_NOT_ENOUGH_MEMORY;
    size_t bytes = size_t(reply.width) * reply.height * 4;
    struct stat st {};
    void* map = MAP_FAILED;
    if (bytes > 0 && fstat(fd, &st) == 0 && size_t(st.st_size) >= bytes)
        map = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
    picture->width = int(reply.width);
    picture->height = int(reply.height);
    picture->pixels.resize(bytes / 4);
    std::memcpy(picture->pixels.data(), map, bytes);
    munmap(map, bytes);
    return 0;
}

}  // namespace qw::desktop
