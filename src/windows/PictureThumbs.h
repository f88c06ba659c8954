#pragma once

#include "windows/ThumbnailCache.h"

#include <functional>

namespace folianto {

class ImageLibrary;

// The thumbnail options of both pictures panels.
struct ThumbOptions
{
    bool smallImages = false;
    int width = 100;
    int textLines = 2;
};

// Thumbnail jobs for a grid whose items come from containers looked up by
// their source number: the picture's bytes in the thumbnail resolution (with
// fallback) and its caption are read on the calling thread; decoding and
// scaling (smooth, the longer side the thumbnail width) run in the job.
// `options` must outlive the cache.
ThumbnailCache::JobMaker PictureThumbJobs(std::function<ImageLibrary*(int source)> containerOf, const ThumbOptions* options);

}
