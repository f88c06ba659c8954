/*
 * Builds the job maker for a ThumbnailCache: for a key it finds the image container and loads the
 * picture's data and caption right away. The job it returns then decodes and scales that data. The
 * key carries the container's source number in its upper 32 bits and the picture index in its
 * lower 32 bits. A null options pointer means large images at width 100.
 */
#include "windows/PictureThumbs.h"

#include "app/Cp1252.h"
#include "volume/ImageLibrary.h"
#include "windows/ImageViewRules.h"

namespace folianto {

ThumbnailCache::JobMaker PictureThumbJobs(std::function<ImageLibrary*(int)> containerOf, const ThumbOptions* options)
{
    return [containerOf = std::move(containerOf), options](ThumbnailCache::Key key) -> ThumbnailCache::Job {
        // For example, the key 0x0000000200000005 gives source 2 and index 5.
        const int source = static_cast<int>(key >> 32);
        const int index = static_cast<int>(key & 0xFFFFFFFFu);
        ImageLibrary* container = containerOf ? containerOf(source) : nullptr;
        // With no lookup function or no container for the source, an empty job is returned.
        if (!container)
            return {};
        const QByteArray name = container->NameAt(index);
        const bool small = options && options->smallImages;
        const int width = options ? options->width : 100;
        ImageLibrary::Picture picture
            = container->LoadData(name, ImageViewRules::ThumbnailResolution(small, width), true);
        QString caption;
        if (const auto texts = container->TextsOf(index))
            caption = FromCp1252(texts->caption);
        // The job owns the moved data and a copy of the caption, so it needs neither the container
        // nor the options any more.
        return [data = std::move(picture.data), caption, small, width]() {
            ThumbnailCache::Thumb thumb;
            thumb.text = caption;
            QImage image = QImage::fromData(data);
            // Data that does not decode gives a null image, which stays unscaled; the caption is
            // still set.
            if (!image.isNull() && ImageViewRules::ThumbnailScaled(small, width)) {
                const QSize size = ImageViewRules::ThumbnailSize(image.size(), small, width);
                // ThumbnailSize already gives the exact target size, so the aspect ratio is not
                // kept a second time here.
                image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
            thumb.image = std::move(image);
            return thumb;
        };
    };
}

}
