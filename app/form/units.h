#pragma once
// The form's unit names, as the handlers address them.

#include "runtime/runtime.h"

namespace qc::unit {

inline constexpr UnitName 超文本浏览框1 = "超文本浏览框1";
inline constexpr UnitName 广告字数 = "广告字数";
inline constexpr UnitName 广告名称 = "广告名称";
inline constexpr UnitName 广告网址 = "广告网址";
inline constexpr UnitName 广告标签 = "广告标签";
inline constexpr UnitName 时钟2 = "时钟2";
inline constexpr UnitName 语录编号 = "语录编号";
inline constexpr UnitName 时钟1 = "时钟1";
inline constexpr UnitName 透明标签1 = "透明标签1";
inline constexpr UnitName 关闭 = "关闭";
inline constexpr UnitName 最小化 = "最小化";
inline constexpr UnitName 编辑框4 = "编辑框4";
inline constexpr UnitName 编辑框3 = "编辑框3";
inline constexpr UnitName 总地址 = "总地址";
inline constexpr UnitName 编辑框2 = "编辑框2";
inline constexpr UnitName 随机数 = "随机数";
inline constexpr UnitName 图形按钮1 = "图形按钮1";
inline constexpr UnitName 编辑框1 = "编辑框1";

}  // namespace qc::unit
