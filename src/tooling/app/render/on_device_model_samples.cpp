#include "app/render/on_device_model_samples.h"

namespace tovik::render {

OnDeviceModelShown onDeviceModelSample(ModelSample sample)
{
    using State = OnDeviceModelShown::State;
    OnDeviceModelShown shown{.chosen = hub::whisperCheckpoints().front()};
    const qint64 total = shown.chosen.downloadBytes;
    const QString folder = QStringLiteral("/home/tamsel/Models/whisper-base.en");
    switch (sample) {
    case ModelSample::absent:
        break;
    case ModelSample::downloading:
        shown.state = State::downloading;
        shown.progress = {.received = 108'000'000, .total = total, .file = QStringLiteral("model.safetensors")};
        break;
    case ModelSample::failed:
        shown.state = State::failed;
        shown.progress = {.received = total * 61 / 100, .total = total, .file = QStringLiteral("model.safetensors")};
        shown.failure = QStringLiteral("The download of model.safetensors broke off.");
        break;
    case ModelSample::present:
        shown.state = State::present;
        break;
    case ModelSample::folder:
        shown.state = State::present;
        shown.userFolder = folder;
        break;
    case ModelSample::refused:
        shown.folderFailure = QStringLiteral("The folder /home/tamsel/Downloads does not hold a whole model: model.safetensors is missing.");
        break;
    }
    return shown;
}

} // namespace tovik::render
