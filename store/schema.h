// Schema of the two database files. The main database `data.dll` carries the
// reference tables and the favorites; the work database `temp.dll` holds only
// the generated names.
#pragma once

namespace zudora::store {

inline constexpr const char *kMainSchema = R"SQL(
CREATE TABLE IF NOT EXISTS N81 (num TEXT, yy TEXT, jx TEXT, "as" TEXT, content TEXT);
CREATE TABLE IF NOT EXISTS SC (title TEXT, yy TEXT, jx TEXT, content TEXT, jcy TEXT, jx1 TEXT,
  cgy TEXT, jx2 TEXT, rjgx TEXT, jx3 TEXT, xg TEXT);
CREATE TABLE IF NOT EXISTS 诗词 (ID INTEGER, 朝代 TEXT, 诗人 TEXT, 诗名 TEXT, 诗句 TEXT);
CREATE TABLE IF NOT EXISTS 字典 (id REAL PRIMARY KEY, zi TEXT, py TEXT, wubi TEXT, bushou TEXT,
  bihua REAL, pinyin TEXT, jijie TEXT, xiangjie TEXT);
CREATE TABLE IF NOT EXISTS 自选列表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名字 TEXT, 文件名 TEXT);
CREATE TABLE IF NOT EXISTS 姓氏起源 (ID INTEGER PRIMARY KEY, 姓氏 TEXT, 内容 BLOB, 拼音 TEXT, 百家姓 INTEGER,
  排名 INTEGER, 起源 TEXT, 郡望 TEXT, 堂号 TEXT, 名人 TEXT);
)SQL";

// Indexes are made after the rows are loaded (faster build). 诗词 has none:
// its queries go through the helper tables of store/poems_db.h.
inline constexpr const char *kMainIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS 字典_zi ON 字典(zi);
CREATE INDEX IF NOT EXISTS 自选列表_名字 ON 自选列表(名字);
CREATE INDEX IF NOT EXISTS 姓氏起源_姓氏 ON 姓氏起源(姓氏);
CREATE INDEX IF NOT EXISTS N81_num ON N81(num);
CREATE INDEX IF NOT EXISTS SC_title ON SC(title);
)SQL";

// AUTOINCREMENT keeps ids counting after a DELETE of every row.
inline constexpr const char *kWorkSchema = R"SQL(
CREATE TABLE IF NOT EXISTS 生成名字 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名字 TEXT, 汉字拼音 TEXT,
  汉字五行 TEXT, 汉字笔画 TEXT, 康熙笔画 TEXT, 五格 TEXT, 评分 INTEGER);
)SQL";

} // namespace zudora::store
