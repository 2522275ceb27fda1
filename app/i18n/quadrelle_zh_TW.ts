<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>qd</name>
    <message>
        <source>澜川霁岚术 1.6</source>
        <translation>瀾川霽嵐術 1.6</translation>
    </message>
</context>
</TS>
