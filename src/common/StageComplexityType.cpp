#include "common/StageComplexityType.h"

std::string StageComplexityTypeName(StageComplexityType type) {
    switch (type) {
    case StageComplexityType::None:
        return "None";
    case StageComplexityType::Easy:
        return "Easy";
    case StageComplexityType::Medium:
        return "Medium";
    case StageComplexityType::Hard:
        return "Hard";
    }
    return std::to_string(static_cast<int>(type));
}
